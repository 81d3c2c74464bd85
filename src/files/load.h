// Loading files: Edit, Merge and the start-up load, the file name check and
// the count of line ends.
#pragma once

#include <cstdint>

#include <optional>

#include "state/commands.h"
#include "state/text_form.h"
#include "state/huge_ptr.h"
#include "platform/host.h"

namespace zu {

struct Editor;

constexpr int kFileNameLimit = 70;  // a name of 70 characters or more is refused

// A file name taken apart by splitFileName. Host names: '/' separates
// directories, the extension comes from the last path part only, and a
// leading dot of that part belongs to the name.
struct FileNameParts {
  const char* name = nullptr;  // the name examined (input); read up to 70 bytes at most
  char base[kFileNameLimit] = {};       // name without extension and its dot, directory included
  char extension[kFileNameLimit] = {};  // extension without its dot; empty if none
  char directory[kFileNameLimit] = {};  // base up to and including its last '/'; empty if none
  const char* error = nullptr;          // message chosen when the check fails
};

// Which load: the file named on the command line, Edit, or Merge at the cursor.
enum class LoadMode : uint8_t { Startup, Edit, Merge };

CommandResult loadFile(Editor& ed, LoadMode mode);
int splitFileName(FileNameParts& parts);   // 0 accepted, 1 refused
// Line ends (LF preceded by CR) among count bytes from start; for an LF at
// start the byte before start is looked at.
uint32_t countLineEnds(Editor& ed, HugePtr start, int32_t count);

// Moves the kept bytes read at source (those before the file's first 0x1A)
// up so that the last lands at top - 1; in Unix form each LF becomes CR LF on
// the way. Under /D bit 7 of each is cleared, except that 0x9A stays 0x9A (it
// would become the end mark). Returns the lowest byte stored (top when
// nothing was), or nothing when the translated text does not fit between
// source and top (the bytes there are then spoiled). lineEnds, when given,
// receives the line ends of the text placed.
std::optional<HugePtr> moveLoadedText(Editor& ed, HugePtr source, int32_t kept, TextForm form, HugePtr top,
                                      int32_t* lineEnds = nullptr);

}  // namespace zu
