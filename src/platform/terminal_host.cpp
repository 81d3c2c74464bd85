// The terminal host: video memory shown through the screen writer (only the
// cells that changed, with the terminal's own control strings from terminfo),
// keys read as raw bytes and decoded by KeyDecoder, the terminal in raw mode
// and given back as found on every way out, POSIX for the rest.
#include "platform/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/held_key.h"
#include "platform/key_decoder.h"
#include "platform/posix_files.h"
#include "platform/posix_memory.h"
#include "platform/posix_journal.h"
#include "platform/posix_process.h"
#include "platform/posix_printer.h"
#include "platform/terminal_screen.h"
#include "platform/terminal_style.h"
#include "platform/terminal_terminfo.h"

extern char** environ;

namespace zu {

namespace {

constexpr int kShowIntervalMs = 50;
// The longest a screen is held back while keys keep coming: a frame.
constexpr int kFrameMs = 16;
constexpr const char kPasteOn[] = "\033[?2004h";
constexpr const char kPasteOff[] = "\033[?2004l";

// What the signal handlers need. Handlers can reach nothing but static
// storage, so this one record is the exception to keeping state in objects;
// it holds only what restoring the terminal and waking the key wait need.
struct SignalShared {
  volatile sig_atomic_t terminateSignal = 0;  // a signal that ends the program received
  volatile sig_atomic_t resized = 0;          // SIGWINCH received
  volatile sig_atomic_t consoleActive = 0;    // raw mode on: restore on a fatal signal
  volatile sig_atomic_t crashing = 0;         // the crash save runs
  int ttyFd = -1;
  int wakeWrite = -1;  // self-pipe: a signal wakes the key wait
  int wakeRead = -1;
  // The key wait blocks in read() on a terminal descriptor of our own. A
  // signal caught between the last look at the flags and the read makes the
  // descriptor non-blocking, so that the read returns at once.
  int readFd = -1;
  volatile sig_atomic_t inKeyRead = 0;
  volatile sig_atomic_t readUnblocked = 0;
  termios saved{};
  char reset[512] = {};  // written as it is to leave the screen
  size_t resetLength = 0;
};
SignalShared g_signal;

class TerminalHost;
TerminalHost* g_host = nullptr;  // for the atexit restore

void writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// Signals whose default action ends the process. Those that can come from a
// fault of the program itself are the crash signals.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,
                                  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM,   SIGSTKFLT,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
bool isCrashSignal(int sig) {
  return sig == SIGILL || sig == SIGTRAP || sig == SIGABRT || sig == SIGBUS || sig == SIGFPE || sig == SIGSEGV ||
         sig == SIGSYS;
}

void restoreDefault(int sig) {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_DFL;
  sigaction(sig, &sa, nullptr);
}

constexpr unsigned kCrashSaveSeconds = 10;  // the longest a save after a crash may take

// The editor's termination handler run from the crash handler (defined with
// the host below); its report.
std::string runCrashSave();

// A crash of the program itself. The terminal is given back at once; then
// the modified texts are saved as well as can be: the program's state may be
// damaged, but the emergency files are new files that replace nothing, and
// a save that hangs is ended by the alarm. Then the signal ends the process.
void endByCrash(int sig) {
  if (g_signal.crashing == 0) {
    g_signal.crashing = 1;
    if (g_signal.consoleActive) {
      g_signal.consoleActive = 0;
      tcsetattr(g_signal.ttyFd, TCSANOW, &g_signal.saved);
      writeAll(STDOUT_FILENO, g_signal.reset, g_signal.resetLength);
    }
    restoreDefault(SIGALRM);
    alarm(kCrashSaveSeconds);
    std::string report = runCrashSave();
    alarm(0);
    writeAll(STDERR_FILENO, report.data(), report.size());
  }
  // With the default action current again, the signal raised now is
  // delivered as soon as this handler returns (a crash inside the save
  // itself, the signal being blocked, ends the process at once).
  restoreDefault(sig);
  raise(sig);
}

// From a signal handler: whichever way the key wait waits, it returns.
void wakeKeyWait(const char* why) {
  if (g_signal.wakeWrite >= 0) (void)!::write(g_signal.wakeWrite, why, 1);
  if (g_signal.inKeyRead != 0 && g_signal.readUnblocked == 0) {
    g_signal.readUnblocked = 1;
    fcntl(g_signal.readFd, F_SETFL, O_NONBLOCK);
  }
}

extern "C" void onEndingSignal(int sig, siginfo_t* info, void*) {
  int saved = errno;
  // A fault of the program (si_code > 0: made by the kernel for a bad
  // access, or sent by the program to itself, as abort does).
  if (isCrashSignal(sig) && (info == nullptr || info->si_code > 0 || info->si_pid == getpid())) {
    endByCrash(sig);
    errno = saved;
    return;
  }
  // Sent from outside: the key wait saves the texts, gives the terminal back
  // and ends the program.
  g_signal.terminateSignal = sig;
  wakeKeyWait("t");
  errno = saved;
}

// While a program runs: its stops and its end wake the wait for it.
extern "C" void onChildSignal(int) {
  int saved = errno;
  if (g_signal.wakeWrite >= 0) (void)!::write(g_signal.wakeWrite, "c", 1);
  errno = saved;
}

extern "C" void onResizeSignal(int) {
  int saved = errno;
  g_signal.resized = 1;
  wakeKeyWait("w");
  errno = saved;
}

// The coarse clock: asked on every write to video memory, and its few
// milliseconds of resolution are plenty for a 50 ms show interval.
int64_t nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string capability(const char* name) { return terminfoString(name); }

// Our own charset is never switched, so resetting it with every attribute
// change only costs bytes.
std::string withoutCharsetReset(std::string s) {
  for (const char* junk : {"\x1b(B", "\x0f"}) {
    for (size_t at; (at = s.find(junk)) != std::string::npos;) s.erase(at, std::strlen(junk));
  }
  return s;
}

TerminalCaps capsFromTerminfo() {
  TerminalCaps c;
  // Parsed once here; the screen writer formats every move from these.
  auto program = [](const char* name) { return TerminalProgram(capability(name)); };
  c.cup = program("cup");
  c.hpa = program("hpa");
  c.vpa = program("vpa");
  c.cuf = program("cuf");
  c.cub = program("cub");
  c.cuu = program("cuu");
  c.cud = program("cud");
  c.ich = program("ich");
  c.dch = program("dch");
  c.il = program("il");
  c.dl = program("dl");
  c.csr = program("csr");
  c.setaf = program("setaf");
  c.setab = program("setab");
  c.ich1 = capability("ich1");
  c.dch1 = capability("dch1");
  c.il1 = capability("il1");
  c.dl1 = capability("dl1");
  c.el = capability("el");
  c.ed = capability("ed");
  c.ind = capability("ind");
  c.ri = capability("ri");
  c.clear = capability("clear");
  c.sgr0 = withoutCharsetReset(capability("sgr0"));
  c.rev = capability("rev");
  c.bold = capability("bold");
  c.autoMargin = terminfoFlag("am");
  c.eatNewlineGlitch = terminfoFlag("xenl");
  return c;
}

bool codesetIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

class TerminalHost final : public Host {
 public:
  TerminalHost();
  ~TerminalHost() override;

  int32_t availableMemory() const override { return 1000000; }
  int64_t machineMemory() const override { return systemAvailableMemory(); }
  bool allocateBlock(MemoryBlock& block, size_t bytes) override { return allocateZeroedBlock(block, bytes); }
  // The terminal's size, at least 80 x 25: a terminal made smaller while the
  // editor runs shows the top-left part of the screen.
  int screenRows() const override { return rows_; }
  int screenColumns() const override { return columns_; }
  uint8_t* video() override { return video_.data(); }
  uint32_t* videoChars() override { return chars_.data(); }
  VideoPlanes videoPlanes() override { return {video_.data(), chars_.data(), charRows_.data()}; }
  void videoWritten(int firstRow, int rowCount) override;
  void showScreen() override {
    show();
    // The command goes on with long work: the terminal's end of the line
    // (on a pseudo-terminal, a kernel worker on this processor) takes the
    // screen first.
    sched_yield();
  }
  void setCursor(int column, int row) override { cursorColumn_ = column; cursorRow_ = row; }
  int cursorColumn() const override { return cursorColumn_; }
  int cursorRow() const override { return cursorRow_; }
  void beep() override;
  uint8_t equipmentList() override;
  bool utf8Text() const override { return utf8_; }
  void consoleSetup() override;
  void consoleRestore() override;
  BiosKey readKey() override;
  uint8_t shiftState() override { return shift_; }
  void flushTypeAhead() override;
  void actOnSignals() override {
    if (g_signal.terminateSignal != 0) terminate(g_signal.terminateSignal);
  }
  // Every service that may wait on something outside the editor (a slow
  // disc, the spooler) first shows the screen if the command has not shown
  // it yet, so that "WAIT ....." is seen however soon after a key the
  // command began to wait.
  DosResult dosOpen(const char* name, int access) override { showing(); return files_.open(name, access); }
  DosResult dosCreate(const char* name, int attribute) override { showing(); return files_.create(name, attribute); }
  DosResult dosClose(int handle) override { showing(); return files_.close(handle); }
  DosResult dosRead(int handle, uint8_t* buffer, uint32_t count) override {
    showing();
    return files_.read(handle, buffer, count);
  }
  DosResult dosReadAt(int handle, int64_t offset, uint8_t* buffer, uint32_t count) override {
    showing();
    return files_.readAt(handle, offset, buffer, count);
  }
  int64_t dosFileSize(int handle) override { showing(); return files_.size(handle); }
  DosResult dosWrite(int handle, const uint8_t* buffer, uint32_t count) override {
    showing();
    return files_.write(handle, buffer, count);
  }
  DosResult dosDelete(const char* name) override { showing(); return files_.remove(name); }
  DosResult dosRename(const char* from, const char* to) override { showing(); return files_.rename(from, to); }
  DosResult dosCreateNew(const char* name) override { showing(); return files_.createNew(name); }
  FileFacts dosExamine(const char* name) override { showing(); return files_.examine(name); }
  DosResult dosCreateBeside(const char* name, std::string& made) override {
    showing();
    return files_.createBeside(name, made);
  }
  DosResult dosCommit(int handle) override { showing(); return files_.commit(handle); }
  DosResult dosCopy(const char* from, const char* to, bool intoExisting) override {
    showing();
    return files_.copy(from, to, intoExisting);
  }
  DosResult dosCopyBeside(const char* from, const char* beside, std::string& made) override {
    showing();
    return files_.copyBeside(from, beside, made);
  }
  DosResult dosKeepFormer(const char* from, std::string& made) override {
    showing();
    return files_.keepFormer(from, userStateDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")), made);
  }
  DosResult dosClearReadOnly(const char* name) override { showing(); return files_.clearReadOnly(name); }
  std::vector<std::string> spareDirectories() const override {
    return spareDirectoriesFor(std::getenv("HOME"), std::getenv("TMPDIR"));
  }
  DosResult printerWrite(const uint8_t* bytes, uint32_t count) override {
    showing();
    return printer_.write(bytes, count);
  }
  DosResult printerFinish() override { showing(); return printer_.finish(); }
  const std::vector<std::string>& environment() const override { return environment_; }
  int processId() const override { return static_cast<int>(::getpid()); }
  void printString(const std::string& text) override { writeAll(STDOUT_FILENO, text.data(), text.size()); }
  std::string configDirectory() const override {
    return userConfigDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  }
  DosResult dosMakeDirectory(const char* name) override { showing(); return posixMakeDirectory(name); }
  DosResult dosCurrentDirectory(std::string& current) override { showing(); return posixCurrentDirectory(current); }
  DosResult dosChangeDirectory(const char* name) override { showing(); return posixChangeDirectory(name); }
  DosResult dosProgramCheck(const char* program) override { return posixProgramCheck(program); }
  DosResult dosExecute(const char* program) override;
  void clearConsole() override;
  void setTerminationHandler(std::function<std::string()> handler) override { onTerminate_ = std::move(handler); }
  void setIdleHandler(std::function<void()> handler) override { onIdle_ = std::move(handler); }
  void setBackgroundWork(std::function<bool(bool)> step) override { background_ = std::move(step); }
  void finishBackgroundWork() override {
    if (!background_) return;
    const std::function<bool(bool)> step = std::move(background_);
    background_ = nullptr;
    step(true);
  }
  bool journalsKept() const override { return true; }
  std::string stateDirectory() const override {
    return userStateDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  }
  std::string fullPath(const char* name) override { return posixFullPath(name); }
  bool directoryWritable(const char* directory) override { return posixDirectoryWritable(directory); }
  FileVersion fileVersion(const char* name, bool withHash) override { return posixFileVersion(name, withHash); }
  int journalOpen(const std::string& path, bool replace) override { return journals_.open(path, replace); }
  void journalWrite(int journal, std::vector<uint8_t>& bytes, bool fresh) override {
    journals_.write(journal, bytes, fresh);
  }
  void journalClose(int journal, bool remove) override { journals_.close(journal, remove); }
  bool journalFailed(int journal) override { return journals_.failed(journal); }
  JournalFile journalRead(const char* path) override { return posixReadJournal(path, false); }
  DosResult journalSetAside(const char* path, std::string& made) override { return posixSetJournalAside(path, made); }
  bool processRunning(int pid) override { return posixProcessRunning(pid); }
  std::string hostName() override { return posixHostName(); }
  int64_t clockSeconds() override { return posixClockSeconds(); }
  // Runs the termination handler once, without restoring or ending anything.
  std::string runTerminationHandler() {
    if (!onTerminate_) return {};
    auto handler = std::move(onTerminate_);
    onTerminate_ = nullptr;
    return handler();
  }

 private:
  bool startTerminal();
  void applyRawMode();
  void installSignalHandlers();
  void addTerminfoKeys();
  void buildResetString();
  void show();
  // Before a wait outside the editor: the screen as the command has made
  // it so far (its "WAIT ....." at least), unless the command has shown it
  // already (later progress follows the 50 ms rule), nothing changed, the
  // console is handed back, or a crash has given the terminal back.
  void showing() {
    if (!shownSinceKey_ && !rowsWritten_.empty() && active_ && g_signal.consoleActive != 0 && g_signal.crashing == 0)
      show();
  }
  void send(const std::string& bytes) { writeAll(STDOUT_FILENO, bytes.data(), bytes.size()); }
  // The terminal's own size taken by the writer (a new size redraws all).
  void resize();
  // A size change signalled: the writer follows the terminal at once, the
  // screen's size follows at the next key read.
  void noteResize();
  // Video memory made the terminal's size (at least 80 x 25), the cells that
  // still fit kept where they were.
  void takeTerminalSize();
  // Waits for input bytes for up to timeoutMs (-1: for ever) and feeds them to
  // the decoder. False when the time ran out.
  bool waitForBytes(int timeoutMs);
  // Feeds the decoder the bytes that are waiting, one read's worth, without
  // waiting. False when none were.
  bool readWaiting();
  void handleSignals(bool woken);
  [[noreturn]] void terminate(int sig);

  int rows_ = kScreenRows;
  int columns_ = kScreenCols;
  std::vector<uint8_t> video_ = std::vector<uint8_t>(kVideoBytes);
  std::vector<uint32_t> chars_ = std::vector<uint32_t>(kVideoCells);
  std::vector<uint8_t> charRows_ = std::vector<uint8_t>(kScreenRows, 0);
  bool resizePending_ = false;  // a size change not yet reported to the editor
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int64_t lastShowMs_ = 0;
  std::unique_ptr<ScreenWriter> writer_;  // made when the terminal is first taken over
  std::string enter_;  // takes the screen over: alternate screen, cursor, paste
  std::string leave_;  // gives it back
  bool altScreen_ = false;
  bool movesPrepared_ = false;  // the writer's moves formatted, at the first key wait
  bool shownSinceKey_ = false;  // the screen was shown since the last key was handed out
  ScreenWriter::RowSet rowsWritten_ = ScreenWriter::RowSet::all();  // rows of video memory written since the last show

  int inFd_ = STDIN_FILENO;
  bool ownInFd_ = false;  // our own open description: the key wait can block in read()
  bool active_ = false;
  bool utf8_ = false;
  ColourDepth depth_ = ColourDepth::None;
  bool haveEquipment_ = false;
  uint8_t equipment_ = kEquipNone;

  KeyDecoder decoder_;
  HeldKey held_;  // the key last handed out, for the type-ahead flush
  uint8_t shift_ = 0;
  std::function<std::string()> onTerminate_;
  std::function<void()> onIdle_;
  std::function<bool(bool)> background_;
  bool inputWaiting() const {
    pollfd fd{inFd_, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
  }
  // Steps of the background work while nothing is typed; a key, a resize
  // or a signal breaks in between two steps.
  void runBackgroundWork() {
    while (background_) {
      actOnSignals();
      if (g_signal.resized != 0 || inputWaiting()) return;
      if (!background_(false)) {
        background_ = nullptr;
        show();
      }
    }
  }
  int64_t lastIdleMs_ = 0;
  void idle() {
    lastIdleMs_ = nowMs();
    if (onIdle_) onIdle_();
  }
  PosixFiles files_;
  PosixPrinter printer_;
  std::vector<std::string> environment_;
  // Last of the members: its destructor writes what is still queued.
  JournalWriter journals_{true};
};

TerminalHost::TerminalHost() {
  for (size_t i = 0; i < video_.size(); i += 2) {
    video_[i] = ' ';
    video_[i + 1] = 0x07;
  }

  bool haveComspec = false;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    environment_.emplace_back(*e);
    if (std::strncmp(*e, "COMSPEC=", 8) == 0) haveComspec = true;
  }
  if (!haveComspec) {
    const char* shell = std::getenv("SHELL");
    environment_.push_back(std::string("COMSPEC=") + (shell != nullptr && *shell != '\0' ? shell : "/bin/sh"));
  }

  // Glyphs need a UTF-8 locale; a process started without LANG still gets one
  // when the system has C.UTF-8. Only the character set is asked of the
  // locale, so only that category is loaded.
  std::setlocale(LC_CTYPE, "");
  if (!codesetIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  utf8_ = codesetIsUtf8();
  decoder_ = KeyDecoder(utf8_);
  g_host = this;

  // A write past the file-size limit or into a closed pipe is a failed
  // write, reported as such, never the end of the program.
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &sa, nullptr);
  sigaction(SIGPIPE, &sa, nullptr);
}

std::string runCrashSave() { return g_host != nullptr ? g_host->runTerminationHandler() : std::string(); }

TerminalHost::~TerminalHost() {
  consoleRestore();
  if (g_host == this) g_host = nullptr;
}

uint8_t TerminalHost::equipmentList() {
  if (haveEquipment_) return equipment_;
  haveEquipment_ = true;
  equipment_ = kEquipNone;
  if (!isatty(STDOUT_FILENO)) return equipment_;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row < kScreenRows || ws.ws_col < kScreenCols) {
    return equipment_;
  }
  TerminalProbe probe = probeTerminal(STDOUT_FILENO);
  if (!probe.usable) return equipment_;
  equipment_ = probe.colours >= 8 ? kEquipColour80 : kEquipMono80;
  return equipment_;
}

void TerminalHost::consoleSetup() {
  if (active_ || equipmentList() == kEquipNone) return;
  if (writer_ == nullptr && !startTerminal()) {
    equipment_ = kEquipNone;  // the terminal cannot be driven: the editor refuses it
    return;
  }
  applyRawMode();
  active_ = true;
  g_signal.consoleActive = 1;
  send(enter_);
  // Whatever ran meanwhile (the command processor) left the screen in an
  // unknown state, and the size may have changed: the editor takes the
  // size it has now.
  g_signal.resized = 0;
  resizePending_ = false;
  takeTerminalSize();
  lastShowMs_ = nowMs();
}

bool TerminalHost::startTerminal() {
  if (isatty(STDIN_FILENO)) {
    inFd_ = STDIN_FILENO;
    // The same terminal opened again, so that its descriptor's flags are
    // ours alone and not the shell's.
    char name[256];
    if (ttyname_r(STDIN_FILENO, name, sizeof name) == 0) {
      int fd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (fd >= 0 && isatty(fd)) {
        inFd_ = fd;
        ownInFd_ = true;
      } else if (fd >= 0) {
        ::close(fd);
      }
    }
  } else {
    inFd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (inFd_ < 0) return false;
    ownInFd_ = true;
  }
  if (tcgetattr(inFd_, &g_signal.saved) != 0) return false;
  g_signal.ttyFd = inFd_;
  if (ownInFd_) g_signal.readFd = inFd_;

  int wake[2];
  if (g_signal.wakeRead < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_signal.wakeRead = wake[0];
    g_signal.wakeWrite = wake[1];
  }
  installSignalHandlers();

  int colours = terminfoNumber("colors");
  bool canColour = !capability("setaf").empty() && !capability("setab").empty();
  ColourDepth depth = !canColour ? ColourDepth::None
                      : colours >= 16 ? ColourDepth::Sixteen
                      : colours >= 8 ? ColourDepth::Eight
                                     : ColourDepth::None;
  writer_ = std::make_unique<ScreenWriter>(capsFromTerminfo(), depth, utf8_);

  std::string smcup = capability("smcup");
  altScreen_ = !smcup.empty();
  // The keypad in application mode, where the terminal has one, so that its
  // keys arrive apart from the digits and signs (keypad + and - have keys of
  // their own).
  enter_ = smcup + capability("cnorm") + capability("smkx") + kPasteOn;
  leave_ = std::string(kPasteOff) + capability("sgr0") + capability("cnorm") + capability("rmkx") + capability("rmcup");
  addTerminfoKeys();
  buildResetString();
  static bool atexitDone = false;  // one registration per process
  if (!atexitDone) {
    atexitDone = true;
    std::atexit([] {
      if (g_host != nullptr) g_host->consoleRestore();
    });
  }
  return true;
}

void TerminalHost::installSignalHandlers() {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_sigaction = onEndingSignal;
  sa.sa_flags = SA_SIGINFO;  // no SA_RESTART: the key wait sees EINTR
  for (int sig : kEndingSignals) sigaction(sig, &sa, nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &sa, nullptr);

  sa = {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onResizeSignal;
  sigaction(SIGWINCH, &sa, nullptr);

  // Job control would stop the editor with the terminal in raw mode.
  sa.sa_handler = SIG_IGN;
  sigaction(SIGTSTP, &sa, nullptr);
}

void TerminalHost::applyRawMode() {
  termios t{};
  if (tcgetattr(inFd_, &t) != 0) return;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // No translation on the way out either: the writer sends every byte the
  // screen needs, and the terminal driver passes them on untouched.
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(inFd_, TCSADRAIN, &t);
}

void TerminalHost::addTerminfoKeys() {
  struct Named { const char* name; BiosKey key; uint8_t shift; };
  static constexpr Named kNamed[] = {
      {"kcuu1", {scan::Up, 0}, 0},        {"kcud1", {scan::Down, 0}, 0},
      {"kcuf1", {scan::Right, 0}, 0},     {"kcub1", {scan::Left, 0}, 0},
      {"khome", {scan::Home, 0}, 0},      {"kend", {scan::End, 0}, 0},
      {"kpp", {scan::PgUp, 0}, 0},        {"knp", {scan::PgDn, 0}, 0},
      {"kich1", {scan::Ins, 0}, 0},       {"kdch1", {scan::Del, 0}, 0},
      {"kb2", {scan::Keypad5, 0}, 0},     {"kent", {scan::Enter, 0x0D}, 0},
      {"kcbt", {scan::Tab, 0}, kShiftLeft},
      {"kri", {scan::Up, 0}, kShiftLeft}, {"kind", {scan::Down, 0}, kShiftLeft},
      {"kLFT", {scan::Left, 0}, kShiftLeft}, {"kRIT", {scan::Right, 0}, kShiftLeft},
      {"kHOM", {scan::Home, 0}, kShiftLeft}, {"kEND", {scan::End, 0}, kShiftLeft},
      {"kIC", {scan::Ins, 0}, kShiftLeft},   {"kDC", {scan::Del, 0}, kShiftLeft},
      {"kPRV", {scan::PgUp, 0}, kShiftLeft}, {"kNXT", {scan::PgDn, 0}, kShiftLeft},
  };
  for (const auto& n : kNamed) decoder_.addSequence(capability(n.name), n.key, n.shift);

  // Function keys: kf13-24 are Shift+F1-12, kf25-36 Ctrl, kf49-60 Alt.
  for (int i = 1; i <= 60; ++i) {
    int f = (i - 1) % 12 + 1;
    int group = (i - 1) / 12;
    if (group == 3) continue;  // Ctrl+Shift: no BIOS code of its own
    uint8_t shift = group == 1 ? kShiftLeft : group == 2 ? kCtrl : group == 4 ? kAlt : 0;
    uint8_t s;
    if (f <= 10) {
      s = static_cast<uint8_t>((group == 4 ? scan::AltF1 : group == 2 ? scan::CtrlF1 : group == 1 ? scan::ShiftF1 : scan::F1) + f - 1);
    } else {
      s = static_cast<uint8_t>((group == 4 ? 0x8B : group == 2 ? 0x89 : group == 1 ? 0x87 : scan::F11) + f - 11);
    }
    std::string name = "kf" + std::to_string(i);
    decoder_.addSequence(capability(name.c_str()), BiosKey{s, 0}, shift);
  }

  // Modified cursor keys under their extended names (kUP5 = Ctrl+Up ...).
  struct Base { const char* name; uint8_t scan; };
  static constexpr Base kBases[] = {
      {"kUP", scan::Up}, {"kDN", scan::Down}, {"kLFT", scan::Left}, {"kRIT", scan::Right},
      {"kHOM", scan::Home}, {"kEND", scan::End}, {"kPRV", scan::PgUp}, {"kNXT", scan::PgDn},
      {"kIC", scan::Ins}, {"kDC", scan::Del},
  };
  for (const auto& b : kBases) {
    for (int m = 2; m <= 8; ++m) {
      std::string name = std::string(b.name) + std::to_string(m);
      int bits = m - 1;
      uint8_t shift = static_cast<uint8_t>(((bits & 1) ? kShiftLeft : 0) | ((bits & 2) ? kAlt : 0) | ((bits & 4) ? kCtrl : 0));
      uint8_t s = b.scan;
      if (shift & kCtrl) {
        if (s == scan::Left) s = scan::CtrlLeft;
        else if (s == scan::Right) s = scan::CtrlRight;
        else if (s == scan::Home) s = scan::CtrlHome;
        else if (s == scan::End) s = scan::CtrlEnd;
        else if (s == scan::PgUp) s = scan::CtrlPgUp;
        else if (s == scan::PgDn) s = scan::CtrlPgDn;
      }
      decoder_.addSequence(capability(name.c_str()), BiosKey{s, 0}, shift);
    }
  }
}

void TerminalHost::buildResetString() {
  std::string reset = leave_;
  if (reset.size() >= sizeof g_signal.reset) reset.resize(sizeof g_signal.reset - 1);
  std::memcpy(g_signal.reset, reset.data(), reset.size());
  g_signal.resetLength = reset.size();
}

void TerminalHost::consoleRestore() {
  if (!active_) return;
  // Without an alternate screen the editor's last (cleared) screen stays.
  if (!altScreen_) show();
  active_ = false;
  send(leave_);
  tcsetattr(inFd_, TCSADRAIN, &g_signal.saved);
  g_signal.consoleActive = 0;
}

DosResult TerminalHost::dosExecute(const char* program) {
  struct sigaction child {}, previous {};
  sigemptyset(&child.sa_mask);
  child.sa_handler = onChildSignal;
  child.sa_flags = SA_RESTART;
  sigaction(SIGCHLD, &child, &previous);
  ExecuteWait wait;
  wait.terminal = g_signal.ttyFd;
  wait.wakeFd = g_signal.wakeRead;
  wait.endRequested = [] { return g_signal.terminateSignal != 0; };
  bool interrupted = false;
  const DosResult r = posixExecute(program, environment_, wait, interrupted);
  sigaction(SIGCHLD, &previous, nullptr);
  // A hang-up or SIGTERM meanwhile: the texts are saved now, not when the
  // program ends (an interactive shell ignores SIGTERM).
  if (interrupted) terminate(g_signal.terminateSignal);
  return r;
}

void TerminalHost::clearConsole() {
  if (writer_ == nullptr) return;
  std::string clear = capability("clear");
  send(clear.empty() ? std::string("\x1b[H\x1b[2J") : clear);
}

void TerminalHost::show() {
  if (!active_) return;
  noteResize();
  send(writer_->update(video_.data(), chars_.data(), cursorRow_, cursorColumn_, rowsWritten_, charRows_.data()));
  // A written row the writer found without characters needs no plane
  // writes until one is put there.
  for (size_t r = 0; r < charRows_.size(); ++r) {
    if (charRows_[r] != 0 && rowsWritten_.has(static_cast<int>(r)) && !writer_->rowHasCharacters(static_cast<int>(r))) {
      charRows_[r] = 0;
    }
  }
  rowsWritten_.clear();
  lastShowMs_ = nowMs();
  shownSinceKey_ = true;
}

void TerminalHost::videoWritten(int firstRow, int rowCount) {
  rowsWritten_.add(firstRow, rowCount);
  if (active_ && nowMs() - lastShowMs_ >= kShowIntervalMs) show();
}

void TerminalHost::resize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    writer_->setSize(ws.ws_row, ws.ws_col);
  } else {
    writer_->invalidate();
  }
}

void TerminalHost::noteResize() {
  if (g_signal.resized == 0) return;
  g_signal.resized = 0;
  resizePending_ = true;
  resize();
}

void TerminalHost::takeTerminalSize() {
  resize();
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  const int rows = std::clamp(static_cast<int>(ws.ws_row), kScreenRows, ScreenWriter::kMaxRows);
  const int columns = std::clamp(static_cast<int>(ws.ws_col), kScreenCols, ScreenWriter::kMaxColumns);
  if (rows == rows_ && columns == columns_) return;
  const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  std::vector<uint8_t> video(cells * 2);
  std::vector<uint32_t> chars(cells, 0);
  for (size_t i = 0; i < video.size(); i += 2) {
    video[i] = ' ';
    video[i + 1] = 0x07;
  }
  for (int r = 0; r < std::min(rows, rows_); ++r) {
    const size_t from = static_cast<size_t>(r) * static_cast<size_t>(columns_);
    const size_t to = static_cast<size_t>(r) * static_cast<size_t>(columns);
    const size_t n = static_cast<size_t>(std::min(columns, columns_));
    std::memcpy(video.data() + 2 * to, video_.data() + 2 * from, 2 * n);
    std::memcpy(chars.data() + to, chars_.data() + from, n * sizeof(uint32_t));
  }
  rows_ = rows;
  columns_ = columns;
  video_.swap(video);
  chars_.swap(chars);
  charRows_.assign(static_cast<size_t>(rows), 1);  // rows that kept their cells may hold characters
  writer_->setVideoSize(rows, columns);
  rowsWritten_ = ScreenWriter::RowSet::all();
}

void TerminalHost::beep() {
  if (!active_) return;
  std::string bell = capability("bel");
  send(bell.empty() ? std::string("\a") : bell);
}

void TerminalHost::handleSignals(bool woken) {
  // The wake pipe is read only once the wait saw it ready: no system call per key.
  char drain[64];
  while (woken && g_signal.wakeRead >= 0 && ::read(g_signal.wakeRead, drain, sizeof drain) > 0) {
  }
  if (g_signal.terminateSignal != 0) terminate(g_signal.terminateSignal);
  if (active_) noteResize();
}

void TerminalHost::terminate(int sig) {
  // The editor's emergency save first, while the screen is still ours.
  std::string report = runTerminationHandler();
  consoleRestore();
  writeAll(STDERR_FILENO, report.data(), report.size());
  // Ended as the signal would end it (a core dump where that is its
  // default), so that the parent sees which signal it was.
  restoreDefault(sig);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  std::_Exit(128 + sig);
}

bool TerminalHost::waitForBytes(int timeoutMs) {
  int64_t deadline = timeoutMs < 0 ? 0 : nowMs() + timeoutMs;
  bool woken = false;
  for (;;) {
    handleSignals(woken);
    woken = false;
    if (resizePending_) return true;  // reported at the key read
    if (timeoutMs < 0 && ownInFd_) {
      // Blocking in read() answers a key with one system call fewer than
      // waiting in poll() first.
      g_signal.inKeyRead = 1;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (g_signal.terminateSignal != 0 || g_signal.resized != 0) {
        g_signal.inKeyRead = 0;
        continue;
      }
      uint8_t buffer[512];
      ssize_t n = ::read(inFd_, buffer, sizeof buffer);
      int error = errno;
      g_signal.inKeyRead = 0;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (g_signal.readUnblocked != 0) {
        fcntl(inFd_, F_SETFL, 0);
        g_signal.readUnblocked = 0;
      }
      if (n > 0) {
        decoder_.feed(std::string_view(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n)));
        return true;
      }
      if (n < 0 && (error == EINTR || error == EAGAIN)) {
        woken = true;
        continue;
      }
      terminate(SIGHUP);  // the terminal is gone
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      int64_t left = deadline - nowMs();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {g_signal.wakeRead, POLLIN, 0}};
    int r = poll(fds, g_signal.wakeRead >= 0 ? 2 : 1, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      terminate(SIGHUP);
    }
    if (r == 0) return false;
    if (fds[1].revents != 0) {  // a signal: handled at the top
      woken = true;
      continue;
    }
    if (fds[0].revents != 0) {
      uint8_t buffer[512];
      ssize_t n = ::read(inFd_, buffer, sizeof buffer);
      if (n > 0) {
        decoder_.feed(std::string_view(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n)));
        return true;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      terminate(SIGHUP);  // the terminal is gone
    }
  }
}

BiosKey TerminalHost::readKey() {
  // Keys already waiting (a paste) are handed out without a wait, where
  // signals are seen too: one that ends the program is acted on between keys.
  actOnSignals();
  // A print job is never held open across keys.
  if (printer_.jobOpen()) printer_.finish();
  for (;;) {
    // A size change comes first, as one key however many signals it took:
    // the keys after it act on the screen as it is laid out anew.
    if (active_) noteResize();
    if (resizePending_ && active_) {
      finishBackgroundWork();  // the new layout and every key see the whole text
      resizePending_ = false;
      takeTerminalSize();
      shownSinceKey_ = false;
      BiosKey resized;
      resized.resized = true;
      return resized;
    }
    if (decoder_.hasKey()) {
      finishBackgroundWork();
      DecodedKey k = decoder_.takeKey();
      shift_ = k.shift;
      held_.handedOut(k.key, k.shift);
      // Keys already waiting (a paste, auto-repeat) are handed out without a
      // screen update each, but the screen still follows every 50 ms.
      if (decoder_.hasKey()) {
        const int64_t now = nowMs();
        if (active_ && now - lastShowMs_ >= kShowIntervalMs) show();
        if (now - lastIdleMs_ >= kIdleIntervalMs) idle();
      }
      shownSinceKey_ = false;
      return k.key;
    }
    // Keys on their way (a paste, a fast typist, a key-sending tool): the
    // screen goes out once they are done, but never a frame late.
    if (active_ && nowMs() - lastShowMs_ < kFrameMs && readWaiting()) continue;
    show();
    // The screen is out; what the journals need is done before the wait.
    idle();
    if (!movesPrepared_ && active_) {
      // The first screen is out; what the writer would format at later
      // keys is formatted now, while the user reads it.
      writer_->prepareMoves();
      movesPrepared_ = true;
    }
    int wait = decoder_.waitMilliseconds();
    if (background_ && wait < 0 && !inputWaiting()) {
      runBackgroundWork();
      continue;
    }
    if (waitForBytes(wait)) {
      // Shows during the command this key starts come only after 50 ms.
      lastShowMs_ = nowMs();
    } else {
      decoder_.noMoreBytes();
    }
  }
}

bool TerminalHost::readWaiting() {
  pollfd fd{inFd_, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0) return false;
  uint8_t buffer[512];
  ssize_t n = ::read(inFd_, buffer, sizeof buffer);
  if (n <= 0) return false;
  decoder_.feed(std::string_view(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n)));
  return true;
}

void TerminalHost::flushTypeAhead() {
  // Nothing to look at unless the key is held; then the bytes not yet read
  // are read only while the copies run on to the end of what was decoded,
  // so that a flush costs no more than the keys it drops.
  if (!held_.held()) return;
  while (decoder_.dropCopies(held_.key(), held_.shift()) && readWaiting()) {
  }
}

}  // namespace

std::unique_ptr<Host> makeTerminalHost() { return std::make_unique<TerminalHost>(); }

}  // namespace zu
