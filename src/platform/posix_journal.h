// Recovery journals on POSIX, shared by both hosts: the writer that creates,
// appends, replaces and removes journal files away from the key path, and
// the checks and looks that recovery needs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/posix_process.h"  // userStateDirectory

namespace zu {

// Journal files written in order. Threaded: a thread of its own does every
// write and the fdatasync after it, at most kSyncIntervalMs apart, so the
// caller never waits for the disc. Else each call does its work at once,
// without the flushes (for tests).
class JournalWriter {
 public:
  static constexpr int kSyncIntervalMs = 250;

  explicit JournalWriter(bool threaded);
  ~JournalWriter();  // does what is still queued, then stops
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  int open(const std::string& path, bool replace);
  void write(int journal, std::vector<uint8_t>& bytes, bool fresh);
  void close(int journal, bool remove);
  bool failed(int journal);
  // Waits until everything queued is written and flushed.
  void finish();

 private:
  enum class OpKind : uint8_t { Open, Write, Fresh, Close, Remove };
  struct Op {
    OpKind kind;
    int journal;
    std::vector<uint8_t> bytes;
    std::string path;      // Open
    bool replace = false;  // Open
  };
  struct File {
    std::string path;
    bool replace = false;
    int fd = -1;
    bool dirty = false;  // written since the last flush
  };
  void enqueue(Op op);
  void run();
  void perform(Op& op);
  bool writeFresh(File& f, const std::vector<uint8_t>& bytes);
  void flushDirty();
  void markFailed(int journal);

  bool threaded_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Op> queue_;
  bool busy_ = false;
  bool stop_ = false;
  int nextId_ = 1;
  std::map<int, File> files_;           // the writer's own (the thread's, or the caller's when not threaded)
  std::map<int, bool> failed_;          // guarded by mutex_
  std::thread thread_;
};

// A journal read back only when it is a regular file of this user (uid),
// opened with O_NOFOLLOW; foreignOwner makes the owner count as another
// user's (tests run as root).
JournalFile posixReadJournal(const char* path, bool foreignOwner);
DosResult posixSetJournalAside(const char* path, std::string& made);
FileVersion posixFileVersion(const char* name, bool withHash);
std::string posixFullPath(const char* name);
bool posixDirectoryWritable(const char* directory);
bool posixProcessRunning(int pid);
std::string posixHostName();
int64_t posixClockSeconds();
// $XDG_STATE_HOME/zu when set and absolute, else $HOME/.local/state/zu, else "".


}  // namespace zu
