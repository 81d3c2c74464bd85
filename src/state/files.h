// The file services' state: DOS errors, the /D option, and what the last
// load and write did.
#pragma once

#include <cstdint>
#include <string>

namespace zu {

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
};

}  // namespace zu
