// Recovery journals on POSIX.
#include "platform/posix_journal.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <cstdio>

#include "platform/checksum.h"
#include "platform/posix_files.h"

namespace zu {

namespace {

// write() may take fewer bytes than offered, so the loop goes on from where it stopped. A return
// of 0 counts as a failure, which keeps the loop from spinning. After false, part of the bytes may
// already be in the file.
bool writeAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Never through a link, never over anything that exists, private to the user.
int createPrivate(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
}

// The result can always be opened as a directory name: "a.jnl" gives ".", "/a.jnl" gives "/", and
// "/x/a.jnl" gives "/x" without its slash.
std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new name in a directory lasts a power cut only once the directory is flushed.
void syncDirectoryOf(const std::string& path) {
  const int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

JournalWriter::JournalWriter(bool threaded) : threaded_(threaded) {}

// run() leaves only when stop_ is set and the queue is empty, so operations still queued are
// performed before join() returns. After that no other thread touches files_, and it needs no
// lock. Journals not closed by then lose their descriptor but stay on the disc.
JournalWriter::~JournalWriter() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  for (auto& [id, f] : files_) {
    if (f.fd >= 0) ::close(f.fd);
  }
}

// The number is handed out before anything touches the disc, so a path that cannot be written
// shows only later, through failed().
int JournalWriter::open(const std::string& path, bool replace) {
  int id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = nextId_++;
    failed_[id] = false;
  }
  // The file is only made by the first write; the place is noted now.
  Op op{OpKind::Open, id, {}, {}, false};
  op.path = path;
  op.replace = replace;
  enqueue(std::move(op));
  return id;
}

// Takes the caller's buffer instead of copying it and hands it back empty, ready for the next
// changes.
void JournalWriter::write(int journal, std::vector<uint8_t>& bytes, bool fresh) {
  Op op{fresh ? OpKind::Fresh : OpKind::Write, journal, std::move(bytes), {}, false};
  bytes.clear();
  enqueue(std::move(op));
}

void JournalWriter::close(int journal, bool remove) {
  enqueue(Op{remove ? OpKind::Remove : OpKind::Close, journal, {}, {}, false});
}

bool JournalWriter::failed(int journal) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = failed_.find(journal);
  return it != failed_.end() && it->second;
}

void JournalWriter::finish() {
  if (!threaded_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough: run() swaps the whole queue out before it performs it, and busy_
  // covers that time.
  idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void JournalWriter::enqueue(Op op) {
  if (!threaded_) {
    // For tests: written at once; a flush per key would only make them slow.
    perform(op);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(op));
    // The thread starts with the first operation. It blocks on mutex_, held here, until the start
    // is complete.
    if (!thread_.joinable()) {
      // The thread takes no signal: those belong to the key wait.
      sigset_t all;
      sigset_t old;
      sigfillset(&all);
      // A new thread inherits the signal mask of the one that creates it, so everything is blocked
      // just before the start and the caller's own mask is put back just after.
      pthread_sigmask(SIG_SETMASK, &all, &old);
      thread_ = std::thread([this] { run(); });
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
  }
  wake_.notify_one();
}

void JournalWriter::run() {
  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(kSyncIntervalMs);
  // Set one interval back, so the first batch is written without a wait.
  auto lastFlush = Clock::now() - interval;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (queue_.empty() && stop_) break;
    // Changes that come quickly one after another share one flush.
    if (!stop_) wake_.wait_until(lock, lastFlush + interval, [&] { return stop_; });
    // The batch is taken whole and performed with the lock released, so enqueue() does not wait
    // for the disc. Operations queued meanwhile form the next batch, and their order is kept.
    std::deque<Op> ops;
    ops.swap(queue_);
    busy_ = true;
    lock.unlock();
    for (Op& op : ops) perform(op);
    flushDirty();
    lastFlush = Clock::now();
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

void JournalWriter::markFailed(int journal) {
  std::lock_guard<std::mutex> lock(mutex_);
  failed_[journal] = true;
}

// Replaces the journal's whole content through a second file, so that its name leads to either the
// old content or the complete new one. On failure f.fd and the old file stay as they were. On
// success f.fd is the renamed file, and later writes append to it.
bool JournalWriter::writeFresh(File& f, const std::vector<uint8_t>& bytes) {
  const std::string temp = f.path + ".new";
  int fd = createPrivate(temp);
  if (fd < 0 && errno == EEXIST) {
    // Left by an editor that was killed while it wrote one; unlink removes
    // a link itself, never what it leads to.
    ::unlink(temp.c_str());
    fd = createPrivate(temp);
  }
  if (fd < 0) return false;
  // The data is flushed before the rename; the other way round, a power cut could leave the
  // journal's name on a file without its content.
  if (!writeAll(fd, bytes.data(), bytes.size()) || ::fdatasync(fd) != 0 ||
      ::rename(temp.c_str(), f.path.c_str()) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (f.fd >= 0) ::close(f.fd);
  f.fd = fd;
  syncDirectoryOf(f.path);
  return true;
}

// Runs on the writer thread, or on the caller's when there is none, so files_ is used without a
// lock. It must be called with mutex_ released, because failed() and markFailed() take it.
void JournalWriter::perform(Op& op) {
  if (op.kind == OpKind::Open) {
    File f;
    f.path = std::move(op.path);
    f.replace = op.replace;
    files_[op.journal] = std::move(f);
    return;
  }
  auto it = files_.find(op.journal);
  if (it == files_.end()) return;
  File& f = it->second;
  switch (op.kind) {
    case OpKind::Write:
    case OpKind::Fresh: {
      // After one failure all later writes to this journal are dropped, so nothing is appended
      // behind a gap.
      if (failed(op.journal)) return;
      bool ok;
      // With replace, even a plain first write goes through writeFresh(). Without it
      // createPrivate() is used, and a file already under that name makes the journal fail.
      if (op.kind == OpKind::Fresh || (f.fd < 0 && f.replace)) {
        ok = writeFresh(f, op.bytes);
      } else {
        if (f.fd < 0) {
          f.fd = createPrivate(f.path);
          if (f.fd >= 0) syncDirectoryOf(f.path);
        }
        ok = f.fd >= 0 && writeAll(f.fd, op.bytes.data(), op.bytes.size());
        f.dirty = true;
      }
      if (!ok) markFailed(op.journal);
      return;
    }
    case OpKind::Open:
      return;
    case OpKind::Close:
    case OpKind::Remove:
      if (f.fd >= 0) {
        ::close(f.fd);
        // Only a journal this writer made is removed.
        if (op.kind == OpKind::Remove) ::unlink(f.path.c_str());
      }
      files_.erase(it);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        failed_.erase(op.journal);
      }
      return;
  }
}

// Only appended data is flushed here, as writeFresh() flushes its own. EINVAL means the file
// cannot be synced at all and is no failure.
void JournalWriter::flushDirty() {
  for (auto& [id, f] : files_) {
    if (!f.dirty || f.fd < 0) continue;
    f.dirty = false;
    if (::fdatasync(f.fd) != 0 && errno != EINVAL) markFailed(id);
  }
}

JournalFile posixReadJournal(const char* path, bool foreignOwner) {
  JournalFile out;
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    out.kind = errno == ENOENT || errno == ENOTDIR ? JournalFileKind::Missing : JournalFileKind::Refused;
    return out;
  }
  struct stat st{};
  // Checked on the open descriptor, so the file judged is the very one that is read, even if the
  // name changes meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || foreignOwner) {
    ::close(fd);
    out.kind = JournalFileKind::Refused;
    return out;
  }
  out.kind = JournalFileKind::Read;
  out.mtimeSeconds = st.st_mtim.tv_sec;
  uint8_t piece[65536];
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.bytes.append(reinterpret_cast<const char*>(piece), static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

// Tries ".kept", then ".kept.2" up to ".kept.999". Only a name already taken leads to the next
// one; another error ends the search.
DosResult posixSetJournalAside(const char* path, std::string& made) {
  for (int n = 1; n <= 999; ++n) {
    std::string candidate = std::string(path) + ".kept";
    if (n > 1) candidate += "." + std::to_string(n);
    int r = ::renameat2(AT_FDCWD, path, AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL) {
      // A file system without the no-replace rename: a second name, then the first one goes.
      r = ::link(path, candidate.c_str());
      if (r == 0) ::unlink(path);
    }
    if (r == 0) {
      made = candidate;
      return {};
    }
    if (errno != EEXIST) return DosResult{-1, PosixFiles::dosErrorFor(errno), false};
  }
  return DosResult{-1, kDosFileExists, false};
}

// A missing or non-regular file comes back with exists unset. Without withHash the content is not
// read. A time of 2 s and 5 ns becomes 2000000005.
FileVersion posixFileVersion(const char* name, bool withHash) {
  FileVersion v;
  struct stat st{};
  if (::stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return v;
  v.exists = true;
  v.size = st.st_size;
  v.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (!withHash) return v;
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return v;
  uint8_t piece[65536];
  ContentHasher hash;
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    hash.add(piece, static_cast<size_t>(n));
  }
  ::close(fd);
  v.hash = hash.value();
  return v;
}

// Only the directory is resolved; the last part stays as given, so it may be missing or be a link
// itself. "/a/../b.txt" has the directory "/a/..", which resolves to "/", and gives "/b.txt".
std::string posixFullPath(const char* name) {
  std::string path(name);
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    path = std::string(cwd) + "/" + path;
  }
  const size_t slash = path.rfind('/');
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  char real[PATH_MAX];
  if (::realpath(dir.c_str(), real) == nullptr) return path;
  const std::string base(real);
  return (base == "/" ? "" : base) + path.substr(slash);
}

bool posixDirectoryWritable(const char* directory) { return ::access(directory, W_OK | X_OK) == 0; }

bool posixProcessRunning(int pid) {
  // Signal 0 only asks whether the process exists, and EPERM says it does, under another user.
  // Zero and negative numbers would address process groups.
  if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM)) return false;
  // An editor killed but not yet reaped (its parent gone where no init reaps,
  // as in many containers) stays a zombie: it runs no more, and its journal
  // is to be offered.
  char name[32];
  std::snprintf(name, sizeof name, "/proc/%d/stat", pid);
  FILE* f = std::fopen(name, "r");
  // Without a readable /proc entry the answer of kill() stands.
  if (f == nullptr) return true;
  char line[512];
  const size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[n] = '\0';
  const char* close = std::strrchr(line, ')');  // the state follows the name, which may hold anything
  // For "12 (a) b) Z 1" the last ')' is followed by " Z", so the process counts as ended. A line
  // that does not have this form counts as running.
  return close == nullptr || close[1] != ' ' || (close[2] != 'Z' && close[2] != 'X');
}

std::string posixHostName() {
  char name[256] = {};
  // A name that is cut short may come without its end mark; the zeroed last byte, kept out of the
  // size, supplies it.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

int64_t posixClockSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace zu
