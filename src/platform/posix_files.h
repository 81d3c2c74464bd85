// DOS file services on POSIX: open, create, close, read, write, delete and
// rename with DOS error codes taken from errno, and the DOS behaviours the
// editor relies on (create truncates, a full disc is a short write, a
// read-only file cannot be deleted, a file created again after the rename
// that moved it away keeps its permission bits). Shared by both hosts.
//
// Symbolic links are kept: renaming or creating a name that is a symbolic
// link works on the file the link leads to, so that the .BAK step of a save
// moves the real file aside and writes the new text in its place, and the
// link stays a link.
//
// Only regular files are read or written: a directory, named pipe, device
// node or socket under the name is refused before it is opened (opening a
// pipe or a device can block, or act on the device), and nothing can block.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"

namespace zu {

// DOS codes beyond those the editor names itself.
constexpr uint16_t kDosNotSameDevice = 17;

class PosixFiles {
 public:
  PosixFiles() = default;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;
  ~PosixFiles();

  DosResult open(const char* name, int access);
  DosResult create(const char* name, int attribute);
  DosResult close(int handle);
  DosResult read(int handle, uint8_t* buffer, uint32_t count);
  // Reads at `offset`, as many bytes as asked unless the file ends first,
  // without moving the file pointer.
  DosResult readAt(int handle, int64_t offset, uint8_t* buffer, uint32_t count);
  // The size of the open file, -1 when it cannot be told.
  int64_t size(int handle);
  DosResult write(int handle, const uint8_t* buffer, uint32_t count);
  DosResult remove(const char* name);
  DosResult rename(const char* from, const char* to);
  DosResult createNew(const char* name);
  FileFacts examine(const char* name);
  DosResult createBeside(const char* name, std::string& made);
  DosResult commit(int handle);
  DosResult copy(const char* from, const char* to, bool intoExisting);
  DosResult copyBeside(const char* from, const char* beside, std::string& made);
  // The copy of dosKeepFormer, in stateDirectory (made when missing; an
  // empty name is no place).
  DosResult keepFormer(const char* from, const std::string& stateDirectory, std::string& made);
  DosResult clearReadOnly(const char* name);

  // DOS error code for an errno value.
  static uint16_t dosErrorFor(int error);
  // True for errno values DOS reports through the critical-error handler.
  static bool isDeviceFailure(int error);
  // The file a name leads to: the name itself unless it is a symbolic link,
  // else the end of its chain of links (which need not exist).
  static std::string followLinks(const std::string& name);
  // A name in the directory of `name`: its last part, cut where needed so
  // that with `suffix` it stays within the 255 bytes a name may have.
  static std::string besideName(const std::string& name, const std::string& suffix);

 private:
  // The permission bits of the file the last rename moved away, under the
  // name it had; the next create of that name gives them to the new file.
  struct Moved {
    std::string name;
    unsigned mode = 0;
  };
  Moved moved_;
  bool hasMoved_ = false;
  std::map<int, bool> open_;  // descriptors handed out and not closed yet
  // Files opened for reading are read ahead in large blocks: the editor asks
  // for small pieces, and one system call per piece costs more than the copy.
  struct ReadAhead {
    std::vector<uint8_t> bytes;
    size_t at = 0;   // first byte not handed out yet
    size_t end = 0;  // end of the bytes read
  };
  std::map<int, ReadAhead> readAhead_;
  // Files createBeside made that did not take a name yet: they are ours, and
  // removing one is no DOS delete of a read-only file.
  std::set<std::string> made_;
};

}  // namespace zu
