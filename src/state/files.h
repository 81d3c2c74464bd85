// The file services' state: DOS errors, the /D option, and what the last
// load and write did.
#pragma once

#include <cstdint>
#include <string>

namespace zu {

// A large file shown from its first screen while the rest of it is read in
// the key wait: what the size fields show meanwhile (the text's size as the
// file's tells it), and from which size a start-up load goes this way.
struct LateLoadState {
  bool pending = false;
  int32_t chars = 0;
  int32_t free = 0;
  int32_t from = 8 << 20;   // files of at least this many bytes
  int32_t piece = 1 << 20;  // read in pieces of this size
};

struct FileState {
  bool loadDone = false;          // Edit or the start-up load read a file or took a new name
  bool stripHighBit = false;      // the /D option
  uint16_t criticalErrorCount = 0;  // raised by a device failure inside a service; callers clear it
  uint16_t lastDosError = 0;      // DOS error of the last failed service, 0 after success
  std::string suppliedConfig;     // the profile directory the host supplied, when no ZUCONFIG is set
  const char* writeFailure = nullptr;  // the message the last failed write of a file showed
  // Where the former content is when the last Write left its file
  // incomplete (the copy could not be put back); empty otherwise.
  std::string writeLeftIncomplete;
  LateLoadState late;
};

}  // namespace zu
