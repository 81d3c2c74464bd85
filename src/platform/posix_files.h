// DOS file services on POSIX: open, create, close, read, write, delete and
// rename with DOS error codes taken from errno. Shared by both hosts.
#pragma once

#include <map>
#include <string>

#include "platform/host.h"

namespace zu {

class PosixFiles {
 public:
  ~PosixFiles();
  DosResult open(const char* name, int access);
  DosResult create(const char* name, int attribute);
  DosResult close(int handle);
  DosResult read(int handle, uint8_t* buffer, uint32_t count);
  DosResult write(int handle, const uint8_t* buffer, uint32_t count);
  DosResult remove(const char* name);
  DosResult rename(const char* from, const char* to);
  DosResult createNew(const char* name);

  // DOS error code for an errno value.
  static uint16_t dosErrorFor(int error);
  // True for errno values DOS reports through the critical-error handler.
  static bool isDeviceFailure(int error);

 private:
  // Permission bits of files moved away by rename, by their old name, so a
  // file created again under that name keeps them.
  std::map<std::string, unsigned> movedModes_;
  std::map<int, bool> open_;  // descriptors handed out
};

}  // namespace zu
