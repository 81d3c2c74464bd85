// DOS file services on POSIX (see posix_files.h).
#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace zu {

namespace {

constexpr uint16_t kDosDriveNotReady = 21;
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on link chains

DosResult ok(int32_t value) { return DosResult{value, kDosOk, false}; }

DosResult fail(int error) {
  return DosResult{-1, PosixFiles::dosErrorFor(error), PosixFiles::isDeviceFailure(error)};
}

// The directory part of a name, with its trailing '/', or "" for none.
std::string directoryOf(const std::string& name) {
  auto slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string lastPartOf(const std::string& name) {
  auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Like fail(), but a missing file in a missing directory is DOS's "path not
// found" (3) rather than "file not found" (2).
DosResult failFor(int error, const std::string& name) {
  if (error == ENOENT) {
    std::string dir = directoryOf(name);
    struct stat st{};
    if (!dir.empty() && (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
      return DosResult{-1, kDosPathNotFound, false};
    }
  }
  return fail(error);
}

}  // namespace

PosixFiles::~PosixFiles() {
  for (auto& [fd, _] : open_) ::close(fd);
}

uint16_t PosixFiles::dosErrorFor(int error) {
  switch (error) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kDosPathNotFound;
    case EMFILE: case ENFILE: return kDosTooManyOpenFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: case EBUSY:
    case ENOTEMPTY: case ENOSPC: case EDQUOT:
      return kDosAccessDenied;
    case EEXIST: return kDosFileExists;
    case EBADF: return kDosInvalidHandle;
    case ENOMEM: return kDosInsufficientMemory;
    case EINVAL: return kDosInvalidAccess;
    case EXDEV: return kDosNotSameDevice;
    case ENXIO: case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kDosDriveNotReady;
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

std::string PosixFiles::followLinks(const std::string& name) {
  std::string current = name;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st{};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return current;
    std::string next(target.data(), static_cast<size_t>(n));
    current = next[0] == '/' ? next : directoryOf(current) + next;
  }
  return current;  // a loop: the calls themselves will report ELOOP
}

DosResult PosixFiles::open(const char* name, int /*access: always read only here*/) {
  // Non-blocking, so that a named pipe without a writer cannot hang the editor.
  int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failFor(errno, name);
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(EISDIR);
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  open_[fd] = true;
  return ok(fd);
}

DosResult PosixFiles::create(const char* name, int /*attribute: always a normal file*/) {
  bool keepMode = hasMoved_ && moved_.name == name;
  hasMoved_ = false;
  auto mode = static_cast<mode_t>(keepMode ? moved_.mode : 0666);
  std::string target = followLinks(name);
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return failFor(errno, target);
  // The umask must not take away what the file moved aside had.
  if (keepMode) ::fchmod(fd, mode);
  open_[fd] = true;
  return ok(fd);
}

DosResult PosixFiles::createNew(const char* name) {
  hasMoved_ = false;
  int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return failFor(errno, name);
  open_[fd] = true;
  return ok(fd);
}

DosResult PosixFiles::close(int handle) {
  if (open_.erase(handle) == 0) return fail(EBADF);
  // The descriptor is released whatever close reports; a failure still means
  // the data may not have reached the disc.
  if (::close(handle) != 0 && errno != EINTR) return fail(errno);
  return ok(0);
}

DosResult PosixFiles::read(int handle, uint8_t* buffer, uint32_t count) {
  if (open_.count(handle) == 0) return fail(EBADF);
  for (;;) {
    ssize_t n = ::read(handle, buffer, count);
    if (n >= 0) return ok(static_cast<int32_t>(n));
    if (errno != EINTR) return fail(errno);
  }
}

DosResult PosixFiles::write(int handle, const uint8_t* buffer, uint32_t count) {
  if (open_.count(handle) == 0) return fail(EBADF);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(handle, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disc is what DOS reports as fewer bytes written, no error.
      if (errno == ENOSPC || errno == EDQUOT) break;
      return fail(errno);
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return ok(static_cast<int32_t>(done));
}

DosResult PosixFiles::remove(const char* name) {
  struct stat st{};
  if (::lstat(name, &st) == 0 && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode) &&
      (st.st_mode & 0222) == 0) {
    return fail(EACCES);  // DOS refuses to delete a read-only file
  }
  if (::unlink(name) != 0) return failFor(errno, name);
  return ok(0);
}

DosResult PosixFiles::rename(const char* from, const char* to) {
  std::string source = followLinks(from);
  std::string destination = to;
  // A link is saved through: the real file is moved aside in its own
  // directory (and so on its own file system), the link itself stays.
  if (source != from) destination = directoryOf(source) + lastPartOf(to);
  struct stat st{};
  bool had = ::stat(source.c_str(), &st) == 0;
  if (::rename(source.c_str(), destination.c_str()) != 0) return failFor(errno, source);
  if (had) {
    moved_ = Moved{from, static_cast<unsigned>(st.st_mode & 07777)};
    hasMoved_ = true;
  }
  return ok(0);
}

}  // namespace zu
