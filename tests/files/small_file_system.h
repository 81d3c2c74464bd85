// A small tmpfs mounted on a fresh temporary directory, for tests that fill
// a disc for real. Mounting needs root (as CI runs); where it is refused,
// mounted() is false and the test says that it skipped.
#pragma once

#include <sys/mount.h>

#include "files/temp_dir.h"

namespace zu::test {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(const char* size = "size=64k") {
    mounted_ = ::mount("zu-test", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size) == 0;
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  ~SmallFileSystem() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

}  // namespace zu::test
