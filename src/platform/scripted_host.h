// The scripted host for tests: keys come from a script, video memory is read
// back as text and attributes, files are real files (names relative to a
// chosen directory), the environment is a list, printed output is recorded,
// and the memory block size is a parameter.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/held_key.h"
#include "platform/host.h"
#include "platform/posix_files.h"
#include "platform/posix_journal.h"

namespace zu {

class ScriptedHost : public Host {
 public:
  // Thrown by readKey when the script has no key left: it unwinds a test
  // out of the editor's loops.
  struct ScriptExhausted {};

  explicit ScriptedHost(int32_t availableMemory = 1000000);

  // --- script -------------------------------------------------------------
  // How the keys pushed from now on arrive: each when the editor asks for
  // it (the usual script), already waiting in the type-ahead while the
  // editor works on the key before (a held key's overshoot, a fast typist),
  // or waiting as text of a bracketed paste.
  enum class Arrival : uint8_t { WhenAsked, Waiting, Pasted };
  Arrival arrival = Arrival::WhenAsked;
  void pushKey(uint8_t scan, uint8_t ascii, uint8_t shift = 0);
  // The terminal takes a new size when the script reaches this point (the
  // editor hears of it at that key read). Several in a row are one change,
  // to the last size, as a terminal reports a storm of them.
  void pushResize(int rows, int columns);
  // The size from the start (before the editor runs).
  void setScreenSize(int rows, int columns);
  // Each character as its key (Enter for CR, Tab for 9, ...).
  void type(std::string_view text);
  size_t keysLeft() const { return keys_.size(); }

  // --- observation --------------------------------------------------------
  std::string rowText(int row) const;             // a row's characters, 0x00 shown as ' '
  uint8_t attributeAt(int column, int row) const;
  uint8_t charAt(int column, int row) const;
  // A row as the terminal would show it, in UTF-8: characters of the plane as
  // themselves (a wide one once), bytes by their code page 437 glyphs.
  std::string cellText(int row) const;
  int beeps = 0;
  int flushes = 0;
  std::vector<BiosKey> dropped;  // the keys the type-ahead flushes dropped, in order
  std::string printed;
  int setupCount = 0;
  int restoreCount = 0;

  // --- configuration ------------------------------------------------------
  uint8_t equipment = kEquipColour80;
  // UTF-8 text (the design's byte rules when false).
  bool utf8 = false;
  std::vector<std::string> env{"COMSPEC=/bin/sh"};
  // Relative file names are taken from here (empty: the process directory);
  // the current directory as the editor sees it, changed by dosChangeDirectory.
  std::string directory;
  // The configuration directory the layer supplies when env has no ZUCONFIG.
  std::string configHome;
  // The command-processor runs: each program started, and what a run does
  // (it sees the editor's state as the shell would find it). Without a hook
  // a run succeeds at once.
  std::vector<std::string> executed;
  std::function<DosResult(const char* program)> onExecute;
  DosResult programCheck;  // what asking whether a program could start gives
  int consoleClears = 0;
  // Makes the next change of directory fail (a directory removed meanwhile).
  bool failChangeDirectory = false;
  // The spare places of an emergency save (default: the current directory).
  std::vector<std::string> spareDirs{""};
  // Simulates SIGHUP: runs the termination handler; its report is kept.
  void hangUp();
  std::string terminationReport;
  // Simulates a fatal signal seen at the nth look for one from now on (1: the
  // next): the termination handler runs there, its report is kept, and the
  // script ends as when it has no key left.
  int signalAtLook = 0;

  // --- memory ---------------------------------------------------------------
  // What the machine can still give for the text area to grow into; 0 keeps
  // the area at its size (every refusal for room as with /M).
  int64_t machineBytes = int64_t{1} << 30;
  // Makes this many of the next block allocations fail, as a system that
  // promised memory and then could not give it.
  int failAllocations = 0;
  int allocations = 0;  // blocks allocated (the start-up's and each growth's)
  // Added to every file size told: a file that grows or shrinks between the
  // size and the read.
  int64_t fileSizeChange = 0;

  // --- DOS file services: record and faults ---------------------------------
  // Faults that real files cannot show here (tests run as root): they are
  // made at this boundary, below the editor's own code.
  enum class DosService {
    Open, Create, Close, Read, Write, Delete, Rename, CreateNew, Examine, CreateBeside, Commit, Copy, CopyBeside,
    KeepFormer, ClearReadOnly
  };
  struct DosCall {
    DosService service;
    std::string name;     // the name as the editor passed it (for handles: the name opened)
    uint32_t count = 0;   // bytes asked (Read, Write)
    int32_t value = 0;    // the value returned
  };
  // Every DOS file service called, in order.
  std::vector<DosCall> dosCalls;
  int dosCallCount(DosService service) const;
  // Makes the nth call of `service` from now on (1: the next one) fail with
  // the DOS error `error`, without touching any file; deviceFailure makes it
  // a critical error (a drive that is not ready). With nameContains only
  // calls whose name (for handles: the name opened) contains it are counted.
  // A Create fault also fires for CreateBeside: both make the file that a
  // command then writes.
  void failDosCall(DosService service, uint16_t error, bool deviceFailure = false, int nth = 1,
                   std::string nameContains = {});
  // Full disc: writes stop after this many more bytes; negative: no limit.
  // With discFullWhere set, only writes to files whose name (as the editor
  // passed it) contains it are limited, as for one full file system.
  int64_t discSpace = -1;
  std::string discFullWhere;
  // Directories the user may not write (root may, so tests make them here):
  // no file in them can be made, removed or renamed, though their files can
  // be written in place. Names as the editor passes them, or resolved.
  std::vector<std::string> readOnlyDirectories;
  // Files that cannot be renamed or removed though they can be written (a
  // file bind-mounted over another, as containers mount /etc/hosts).
  std::vector<std::string> mountedFiles;
  // The user's state directory for ZU (empty: none).
  std::string stateHome;

  // --- recovery journals ------------------------------------------------------
  // Off unless a test turns them on; journals are then real files, written
  // at once (no thread).
  bool journals = false;
  // (the state directory is stateHome, above)
  std::set<int> runningProcesses;       // pids that count as running here
  std::string hostNameValue = "testhost";
  int64_t clock = 1800000000;
  int pid = 4242;                       // this editor's process id
  // Journals whose name contains this count as another user's.
  std::string foreignJournals;
  // Directories whose name contains this take no new files (tests run as root).
  std::string unwritableDirectories;
  // The idle handler runs at every key read (else at every 256th and when
  // the script has no key left, as a terminal's wait blocks only then).
  bool idleEveryKey = true;
  // Steps of background work done in each key wait before the key comes
  // (-1: all of it, as when the user reads the screen first); what is left
  // is finished as the key is handed out. Without keys, all of it is done.
  int backgroundStepsPerKey = -1;
  // At each key read, a row written since the last one whose plane holds no
  // character is marked so, as the terminal host marks the rows it shows.
  bool marksRowsWithoutCharacters = true;
  // The journals written by a thread, as the terminal host does (benches).
  void useJournalThread() { journals_ = std::make_unique<JournalWriter>(true); }
  // Every journal write fails from now on (a full disc).
  bool failJournalWrites = false;
  int journalWrites = 0;   // journalWrite calls

  // --- printer: record and faults ---------------------------------------------
  // The bytes of every print job, in order; the last one may still be open.
  std::vector<std::string> printJobs;
  bool printJobOpen = false;
  int printerFinishes = 0;     // calls of printerFinish
  // No spooler: every write fails as a device that is not ready.
  bool printerMissing = false;
  // The spooler takes the bytes but refuses the job when it ends.
  bool printerRefusesJobs = false;
  // The screens commands showed before the next key wait (showScreen).
  int screensShown = 0;
  std::vector<uint8_t> shownVideo;

  // --- Host ---------------------------------------------------------------
  int32_t availableMemory() const override { return available_; }
  int64_t machineMemory() const override { return machineBytes; }
  bool allocateBlock(MemoryBlock& block, size_t bytes) override;
  int screenRows() const override { return rows_; }
  int screenColumns() const override { return columns_; }
  uint8_t* video() override { return video_.data(); }
  uint32_t* videoChars() override { return chars_.data(); }
  VideoPlanes videoPlanes() override { return {video_.data(), chars_.data(), charRows_.data()}; }
  void videoWritten(int firstRow, int rowCount) override {
    if (marksRowsWithoutCharacters) std::fill_n(writtenRows_.begin() + firstRow, std::min(rowCount, rows_ - firstRow), 1);
  }
  // Keeps what the screen showed, for tests of what a command shows first.
  void showScreen() override {
    ++screensShown;
    shownVideo = video_;
  }
  void setCursor(int column, int row) override { cursorColumn_ = column; cursorRow_ = row; }
  int cursorColumn() const override { return cursorColumn_; }
  int cursorRow() const override { return cursorRow_; }
  void beep() override { ++beeps; }
  uint8_t equipmentList() override { return equipment; }
  bool utf8Text() const override { return utf8; }
  void consoleSetup() override { ++setupCount; }
  void consoleRestore() override { ++restoreCount; }
  BiosKey readKey() override;
  uint8_t shiftState() override { return shift_; }
  void flushTypeAhead() override;
  void actOnSignals() override;
  DosResult dosOpen(const char* name, int access) override;
  DosResult dosCreate(const char* name, int attribute) override;
  DosResult dosClose(int handle) override;
  DosResult dosRead(int handle, uint8_t* buffer, uint32_t count) override;
  DosResult dosReadAt(int handle, int64_t offset, uint8_t* buffer, uint32_t count) override;
  DosResult dosWrite(int handle, const uint8_t* buffer, uint32_t count) override;
  int64_t dosFileSize(int handle) override {
    const int64_t size = files_.size(handle);
    return size < 0 ? size : size + fileSizeChange;
  }
  DosResult dosDelete(const char* name) override;
  DosResult dosRename(const char* from, const char* to) override;
  DosResult dosCreateNew(const char* name) override;
  FileFacts dosExamine(const char* name) override;
  DosResult dosCreateBeside(const char* name, std::string& made) override;
  DosResult dosCommit(int handle) override;
  DosResult dosCopy(const char* from, const char* to, bool intoExisting) override;
  DosResult dosCopyBeside(const char* from, const char* beside, std::string& made) override;
  DosResult dosKeepFormer(const char* from, std::string& made) override;
  DosResult dosClearReadOnly(const char* name) override;
  std::vector<std::string> spareDirectories() const override { return spareDirs; }
  DosResult printerWrite(const uint8_t* bytes, uint32_t count) override;
  DosResult printerFinish() override;
  int processId() const override { return pid; }
  const std::vector<std::string>& environment() const override { return env; }
  void printString(const std::string& text) override { printed += text; }
  std::string configDirectory() const override { return configHome; }
  DosResult dosMakeDirectory(const char* name) override;
  DosResult dosCurrentDirectory(std::string& current) override;
  DosResult dosChangeDirectory(const char* name) override;
  DosResult dosProgramCheck(const char*) override { return programCheck; }
  DosResult dosExecute(const char* program) override;
  void clearConsole() override { ++consoleClears; }
  void setTerminationHandler(std::function<std::string()> handler) override { onTerminate_ = std::move(handler); }
  void setIdleHandler(std::function<void()> handler) override { onIdle_ = std::move(handler); }
  void setBackgroundWork(std::function<bool(bool)> step) override { background_ = std::move(step); }
  void finishBackgroundWork() override;
  bool backgroundWorkPending() const { return static_cast<bool>(background_); }
  bool journalsKept() const override { return journals; }
  std::string stateDirectory() const override { return stateHome; }
  std::string fullPath(const char* name) override { return posixFullPath(resolve(name).c_str()); }
  bool directoryWritable(const char* dir) override {
    const std::string full = resolve(dir);
    if (!unwritableDirectories.empty() && full.find(unwritableDirectories) != std::string::npos) return false;
    return posixDirectoryWritable(full.c_str());
  }
  FileVersion fileVersion(const char* name, bool withHash) override {
    return posixFileVersion(resolve(name).c_str(), withHash);
  }
  int journalOpen(const std::string& path, bool replace) override {
    return journals_->open(resolve(path.c_str()), replace);
  }
  void journalWrite(int journal, std::vector<uint8_t>& bytes, bool fresh) override;
  void journalClose(int journal, bool remove) override { journals_->close(journal, remove); }
  bool journalFailed(int journal) override { return failJournalWrites || journals_->failed(journal); }
  JournalFile journalRead(const char* path) override;
  DosResult journalSetAside(const char* path, std::string& made) override {
    return posixSetJournalAside(resolve(path).c_str(), made);
  }
  bool processRunning(int id) override { return runningProcesses.count(id) != 0; }
  std::string hostName() override { return hostNameValue; }
  int64_t clockSeconds() override { return clock; }

 protected:
  std::string resolve(const char* name) const;
  // A name the host found, put back in the editor's terms (relative to
  // `directory` when it lies there).
  std::string unresolve(const std::string& name) const;
  PosixFiles files_;

 private:
  struct DosFault {
    DosService service;
    uint16_t error;
    bool deviceFailure;
    int callsLeft;          // counts down; fires on reaching 0
    std::string nameContains;
  };
  // The fault that fires for this call, if any (it is used up).
  bool takeFault(DosService service, const std::string& name, DosResult& result);
  DosResult record(DosService service, const std::string& name, uint32_t count, DosResult result);
  // Access denied for a new, removed or renamed name in a read-only
  // directory, or a mounted file renamed or removed.
  bool deniedEntry(const std::string& name, bool mountedToo, DosResult& result) const;
  std::string handleName(int handle) const;
  std::vector<DosFault> faults_;
  std::map<int, std::string> handleNames_;  // names of the handles open

 private:
  struct Key { BiosKey key; uint8_t shift; Arrival arrival = Arrival::WhenAsked; int rows = 0; int columns = 0; };
  std::deque<Key> keys_;
  HeldKey held_;
  uint8_t shift_ = 0;
  int32_t available_;
  int rows_ = kScreenRows;
  int columns_ = kScreenCols;
  std::vector<uint8_t> video_;
  std::vector<uint32_t> chars_;
  std::vector<uint8_t> charRows_;
  std::vector<uint8_t> writtenRows_;  // since the last key read
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  std::function<std::string()> onTerminate_;
  std::function<void()> onIdle_;
  std::function<bool(bool)> background_;
  static constexpr int kKeysPerIdle = 256;
  int keysSinceIdle_ = 0;
  std::unique_ptr<JournalWriter> journals_ = std::make_unique<JournalWriter>(false);
};

}  // namespace zu
