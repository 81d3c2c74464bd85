// What a file on disc is at one moment: enough to tell it from any other
// file, or from itself after another program changed it.
#pragma once

#include <cstdint>

namespace zu {

struct FileStamp {
  bool exists = false;  // false: nothing under the name (the other fields 0)
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

}  // namespace zu
