// Loading files: Edit, Merge and the start-up load, the file name check and
// the count of line ends.
#pragma once

#include <cstdint>

#include "text/huge_ptr.h"

namespace zu {

struct Editor;

struct FileNameParts {
  const char* name = nullptr;  // the name examined (input)
  char base[70] = {};          // name without extension and its dot, directory included
  char extension[70] = {};     // extension without its dot; empty if none
  char directory[70] = {};     // base up to and including its last '/'
  const char* error = nullptr; // message chosen when the check fails
};

// mode 'B' start-up, 'E' Edit, 'M' Merge. Returns a CommandResult.
int loadFile(Editor& ed, char mode);
int splitFileName(FileNameParts& parts);   // 0 accepted, 1 refused
uint32_t countLineEnds(Editor& ed, HugePtr start, int32_t count);

}  // namespace zu
