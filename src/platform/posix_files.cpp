#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zu {

namespace {
DosResult ok(int32_t value) { return DosResult{value, kDosOk, false}; }
DosResult fail(int error) {
  return DosResult{-1, PosixFiles::dosErrorFor(error), PosixFiles::isDeviceFailure(error)};
}
}  // namespace

PosixFiles::~PosixFiles() {
  for (auto& [fd, _] : open_) ::close(fd);
}

uint16_t PosixFiles::dosErrorFor(int error) {
  switch (error) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case EMFILE: case ENFILE: return kDosTooManyOpenFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: case EEXIST: return kDosAccessDenied;
    case EBADF: return kDosInvalidHandle;
    case ENOMEM: return kDosInsufficientMemory;
    case EINVAL: return kDosInvalidAccess;
    default: return kDosGeneralFailure;
  }
}

bool PosixFiles::isDeviceFailure(int error) {
  return error == EIO || error == ENXIO || error == ENODEV
#ifdef ENOMEDIUM
         || error == ENOMEDIUM
#endif
      ;
}

DosResult PosixFiles::open(const char* name, int /*access: always read only here*/) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(EISDIR);
  }
  open_[fd] = true;
  return ok(fd);
}

DosResult PosixFiles::create(const char* name, int /*attribute*/) {
  mode_t mode = 0666;
  auto moved = movedModes_.find(name);
  if (moved != movedModes_.end()) mode = static_cast<mode_t>(moved->second);
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return fail(errno);
  if (moved != movedModes_.end()) {
    ::fchmod(fd, mode);  // the umask must not take away what the old file had
    movedModes_.erase(moved);
  }
  open_[fd] = true;
  return ok(fd);
}

DosResult PosixFiles::createNew(const char* name) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? DosResult{-1, kDosFileExists, false} : fail(errno);
  open_[fd] = true;
  return ok(fd);
}

DosResult PosixFiles::close(int handle) {
  if (open_.erase(handle) == 0) return fail(EBADF);
  if (::close(handle) != 0) return fail(errno);
  return ok(0);
}

DosResult PosixFiles::read(int handle, uint8_t* buffer, uint32_t count) {
  for (;;) {
    ssize_t n = ::read(handle, buffer, count);
    if (n >= 0) return ok(static_cast<int32_t>(n));
    if (errno != EINTR) return fail(errno);
  }
}

DosResult PosixFiles::write(int handle, const uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(handle, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disc is what DOS reports as fewer bytes written, no error.
      if (errno == ENOSPC || errno == EDQUOT) break;
      return fail(errno);
    }
    done += static_cast<uint32_t>(n);
  }
  return ok(static_cast<int32_t>(done));
}

DosResult PosixFiles::remove(const char* name) {
  struct stat st{};
  if (::lstat(name, &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 0222) == 0) {
    return fail(EACCES);  // DOS refuses to delete a read-only file
  }
  if (::unlink(name) != 0) return fail(errno);
  return ok(0);
}

DosResult PosixFiles::rename(const char* from, const char* to) {
  struct stat st{};
  bool had = ::stat(from, &st) == 0;
  if (::rename(from, to) != 0) return fail(errno);
  if (had) movedModes_[from] = st.st_mode & 07777;
  return ok(0);
}

}  // namespace zu
