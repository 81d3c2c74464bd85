// DOS file services on POSIX (see posix_files.h).
#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix_process.h"

namespace zu {

namespace {

constexpr uint16_t kDosDriveNotReady = 21;
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on link chains
constexpr size_t kNameMax = 255;  // bytes of one part of a path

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

std::string PosixFiles::besideName(const std::string& name, const std::string& suffix) {
  std::string last = lastPartOf(name);
  if (last.size() + suffix.size() > kNameMax) last.resize(kNameMax > suffix.size() ? kNameMax - suffix.size() : 0);
  return directoryOf(name) + last + suffix;
}

namespace {

// The refusal for a name that is there but no regular file.
int notRegularError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EACCES; }

// Opens a name already known to be a regular file (or to be missing, with
// O_CREAT). Non-blocking while it opens, so that a pipe or device put under
// the name meanwhile cannot hang the editor, and refused unless the opened
// file is regular after all.
int openRegular(const char* name, int flags, mode_t mode) {
  int fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat st{};
  int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : notRegularError(st.st_mode);
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  int now = ::fcntl(fd, F_GETFL);
  if (now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  return fd;
}

bool discFull(int error) { return error == ENOSPC || error == EDQUOT; }

bool inOwnGroups(gid_t gid) {
  if (gid == ::getegid()) return true;
  int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  n = ::getgroups(n, groups.data());
  return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

// Gives the new file `to` what the file `from` has beside its bytes: the
// group, the permission bits, then the extended attributes (an ACL set after
// the bits, so that its mask stays as the file had it). True when all of
// them were given.
bool carryIdentity(const char* from, int to, const struct stat& st) {
  bool all = true;
  // The group first: a change of group clears the set-id bits.
  if (st.st_gid != ::getegid() && ::fchown(to, static_cast<uid_t>(-1), st.st_gid) != 0) all = false;
  if (::fchmod(to, st.st_mode & 07777) != 0) all = false;
  // By name: the attributes can be read without read permission.
  ssize_t size = ::listxattr(from, nullptr, 0);
  if (size < 0) return all && (errno == ENOTSUP || errno == ENOSYS);
  std::vector<char> names(static_cast<size_t>(size) + 1);
  size = ::listxattr(from, names.data(), names.size());
  if (size < 0) return false;
  std::vector<char> value, have;
  for (size_t at = 0; at < static_cast<size_t>(size);) {
    const char* attribute = names.data() + at;
    at += std::strlen(attribute) + 1;
    ssize_t n = ::getxattr(from, attribute, nullptr, 0);
    if (n >= 0) {
      value.resize(static_cast<size_t>(n) + 1);
      n = ::getxattr(from, attribute, value.data(), value.size());
    }
    if (n < 0) {
      all = false;
      continue;
    }
    // One the new file already has as it is (a security label the system
    // gave it) needs no right to set it.
    have.resize(static_cast<size_t>(n) + 1);
    if (::fgetxattr(to, attribute, have.data(), have.size()) == n &&
        std::memcmp(have.data(), value.data(), static_cast<size_t>(n)) == 0) {
      continue;
    }
    if (::fsetxattr(to, attribute, value.data(), static_cast<size_t>(n), 0) != 0) all = false;
  }
  return all;
}

// Copies every byte of in to out, then flushes out. 0 or the errno.
int copyBytes(int in, int out) {
  std::vector<uint8_t> buffer(65536);
  int error = 0;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    ssize_t done = 0;
    while (done < n && error == 0) {
      ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error = w < 0 ? errno : ENOSPC;
      else done += w;
    }
    if (error != 0) break;
  }
  if (error == 0 && ::fsync(out) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  return error;
}

FileStamp stampOf(const struct stat& st) {
  return FileStamp{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                   static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

DosResult PosixFiles::open(const char* name, int /*access: always read only here*/) {
  struct stat st{};
  if (::stat(name, &st) != 0) return failFor(errno, name);
  if (!S_ISREG(st.st_mode)) return fail(notRegularError(st.st_mode));
  int fd = openRegular(name, O_RDONLY, 0);
  if (fd < 0) return failFor(errno, name);
  open_[fd] = true;
  readAhead_[fd];
  return ok(fd);
}

DosResult PosixFiles::create(const char* name, int /*attribute: always a normal file*/) {
  bool keepMode = hasMoved_ && moved_.name == name;
  hasMoved_ = false;
  auto mode = static_cast<mode_t>(keepMode ? moved_.mode : 0666);
  std::string target = followLinks(name);
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(notRegularError(st.st_mode));
  int fd = openRegular(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) return failFor(errno, target);
  // The umask must not take away what the file moved aside had.
  if (keepMode) ::fchmod(fd, mode);
  open_[fd] = true;
  return ok(fd);
}

FileFacts PosixFiles::examine(const char* name) {
  FileFacts facts;
  facts.target = followLinks(name);
  struct stat st{};
  if (::lstat(facts.target.c_str(), &st) != 0) return facts;
  if (S_ISLNK(st.st_mode)) {
    facts.kind = FileKind::Other;  // the chain of links never ends
  } else if (S_ISDIR(st.st_mode)) {
    facts.kind = FileKind::Directory;
  } else if (!S_ISREG(st.st_mode)) {
    facts.kind = FileKind::Other;
  } else {
    facts.kind = FileKind::Regular;
    facts.shared = st.st_nlink > 1 || st.st_uid != ::geteuid() || (::geteuid() != 0 && !inOwnGroups(st.st_gid));
    facts.readOnly = (st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, facts.target.c_str(), W_OK, AT_EACCESS) != 0;
  }
  facts.stamp = stampOf(st);
  return facts;
}

DosResult PosixFiles::createBeside(const char* name, std::string& made) {
  hasMoved_ = false;
  struct stat st{};
  const bool have = ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
  for (int n = 0; n < 1000; ++n) {
    std::string candidate = besideName(name, n > 0 ? ".zu-new." + std::to_string(n) : std::string(".zu-new"));
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, have ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return failFor(errno, candidate);
    }
    if (have) {
      // A file that would lose its group or an attribute must keep its identity.
      if (!carryIdentity(name, fd, st)) {
        ::close(fd);
        ::unlink(candidate.c_str());
        return fail(EACCES);
      }
    }
    made = candidate;
    made_.insert(candidate);
    open_[fd] = true;
    return ok(fd);
  }
  return fail(EEXIST);
}

DosResult PosixFiles::commit(int handle) {
  if (open_.count(handle) == 0) return fail(EBADF);
  if (::fsync(handle) == 0 || errno == EINVAL || errno == EROFS) return ok(0);
  if (discFull(errno)) return DosResult{-1, kDosDiscFull, false};
  return fail(errno);
}

DosResult PosixFiles::copy(const char* from, const char* to, bool intoExisting) {
  struct stat st{};
  if (::stat(from, &st) != 0) return failFor(errno, from);
  if (!S_ISREG(st.st_mode)) return fail(notRegularError(st.st_mode));
  int in = openRegular(from, O_RDONLY, 0);
  if (in < 0) return failFor(errno, from);
  int out = intoExisting ? openRegular(to, O_WRONLY | O_TRUNC, 0)
                         : ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    DosResult r = failFor(errno, to);
    ::close(in);
    return r;
  }
  if (!intoExisting) (void)carryIdentity(from, out, st);
  int error = copyBytes(in, out);
  if (::close(out) != 0 && error == 0 && errno != EINTR) error = errno;
  ::close(in);
  if (error == 0) return ok(0);
  if (!intoExisting) ::unlink(to);  // never a partial copy
  if (discFull(error)) return DosResult{-1, kDosDiscFull, false};
  return fail(error);
}

DosResult PosixFiles::copyBeside(const char* from, const char* beside, std::string& made) {
  for (int n = 0; n < 1000; ++n) {
    std::string candidate = besideName(beside, n > 0 ? ".zu-copy." + std::to_string(n) : std::string(".zu-copy"));
    DosResult r = copy(from, candidate.c_str(), false);
    if (r.value < 0 && r.error == kDosFileExists && !r.deviceFailure) continue;
    if (r.value >= 0) {
      made = candidate;
      made_.insert(candidate);
    }
    return r;
  }
  return fail(EEXIST);
}

DosResult PosixFiles::keepFormer(const char* from, const std::string& stateDirectory, std::string& made) {
  if (stateDirectory.empty()) return fail(ENOENT);
  DosResult r = posixMakeDirectory(stateDirectory);
  if (r.value < 0) return r;
  // The copy is named after the file, with a hash of its full name so that
  // files of one name in different directories keep copies of their own.
  char* full = ::realpath(from, nullptr);
  if (full == nullptr) return failFor(errno, from);
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char* p = full; *p != 0; ++p) hash = (hash ^ static_cast<uint8_t>(*p)) * 16777619u;
  std::string last = lastPartOf(full);
  std::free(full);
  char tag[16];
  std::snprintf(tag, sizeof tag, ".%08x.BAK", hash);
  const std::string keep = besideName(stateDirectory + "/" + last, tag);
  std::string copied;
  r = copyBeside(from, keep.c_str(), copied);
  if (r.value < 0) return r;
  if (::rename(copied.c_str(), keep.c_str()) != 0) {
    const int error = errno;
    made_.erase(copied);
    ::unlink(copied.c_str());
    return fail(error);
  }
  made_.erase(copied);
  made_.insert(keep);
  made = keep;
  return ok(0);
}

DosResult PosixFiles::clearReadOnly(const char* name) {
  struct stat st{};
  if (::stat(name, &st) != 0) return failFor(errno, name);
  if (!S_ISREG(st.st_mode)) return fail(notRegularError(st.st_mode));
  if ((st.st_mode & S_IWUSR) == 0 && ::chmod(name, (st.st_mode & 07777) | S_IWUSR) != 0) return fail(errno);
  return ok(0);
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
  readAhead_.erase(handle);
  // The descriptor is released whatever close reports; a failure still means
  // the data may not have reached the disc.
  if (::close(handle) != 0 && errno != EINTR) return fail(errno);
  return ok(0);
}

DosResult PosixFiles::read(int handle, uint8_t* buffer, uint32_t count) {
  if (open_.count(handle) == 0) return fail(EBADF);
  auto ahead = readAhead_.find(handle);
  if (ahead == readAhead_.end()) {
    for (;;) {
      ssize_t n = ::read(handle, buffer, count);
      if (n >= 0) return ok(static_cast<int32_t>(n));
      if (errno != EINTR) return fail(errno);
    }
  }
  // As many bytes as one read of a regular file gives: all asked for, unless
  // the file ends first. An error after some bytes comes with the next read.
  constexpr size_t kBlock = 65536;
  ReadAhead& r = ahead->second;
  uint32_t done = 0;
  while (done < count) {
    if (r.at == r.end && count - done >= kBlock) {
      // A large piece goes straight where it was asked for.
      ssize_t n = ::read(handle, buffer + done, count - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (done > 0) break;
        return fail(errno);
      }
      if (n == 0) break;
      done += static_cast<uint32_t>(n);
      continue;
    }
    if (r.at == r.end) {
      if (r.bytes.empty()) r.bytes.resize(kBlock);
      ssize_t n = ::read(handle, r.bytes.data(), r.bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        if (done > 0) break;
        return fail(errno);
      }
      if (n == 0) break;
      r.at = 0;
      r.end = static_cast<size_t>(n);
    }
    const size_t n = std::min(r.end - r.at, static_cast<size_t>(count - done));
    std::memcpy(buffer + done, r.bytes.data() + r.at, n);
    r.at += n;
    done += static_cast<uint32_t>(n);
  }
  return ok(static_cast<int32_t>(done));
}

DosResult PosixFiles::readAt(int handle, int64_t offset, uint8_t* buffer, uint32_t count) {
  if (open_.count(handle) == 0) return fail(EBADF);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(handle, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return ok(static_cast<int32_t>(done));
}

int64_t PosixFiles::size(int handle) {
  struct stat st{};
  if (open_.count(handle) == 0 || ::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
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
  const bool ours = made_.erase(name) > 0;
  if (::lstat(name, &st) == 0 && !S_ISLNK(st.st_mode) && !ours) {
    // Only files are deleted: a pipe or device under a backup's name stays.
    if (!S_ISREG(st.st_mode)) return fail(notRegularError(st.st_mode));
    if ((st.st_mode & 0222) == 0) return fail(EACCES);  // DOS refuses to delete a read-only file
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
  made_.erase(source);
  if (had) {
    moved_ = Moved{from, static_cast<unsigned>(st.st_mode & 07777)};
    hasMoved_ = true;
  }
  return ok(0);
}

}  // namespace zu
