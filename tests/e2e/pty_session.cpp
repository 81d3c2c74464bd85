// The end-to-end harness: forkpty, libvterm, and the terminal-mode checks.
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// Runs a program in a child process on a pseudo-terminal and plays the person at the other end:
// bytes sent go in as keys, and what comes out feeds both a raw log and a libvterm screen that the
// tests read. Nothing reads the terminal in the background. Output moves only while a call such as
// waitUntil, drain, waitExit or a blocked send pumps it, so the screen is as old as the last pump.
// Optionally a second process stands between the tests and the program and plays a job-control
// shell. A separate path runs the program on a plain pipe, with no terminal on its input or
// output.
extern char** environ;

namespace zu::e2e {

namespace {

// The monotonic clock keeps deadlines right when the system's time of day is changed during a
// test.
int64_t nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Splits a code point into six-bit groups from the low end. For example U+2500 takes the
// three-byte branch: 0xE0 | 2, 0x80 | 0x14, 0x80 | 0, which is E2 94 80.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The environment for the child: ours, with TERM, LANG and the overrides.
std::vector<std::string> childEnvironment(const SessionOptions& o) {
  std::vector<std::string> env;
  std::vector<std::string> set = {"TERM=" + o.term, "LANG=C.UTF-8"};
  set.insert(set.end(), o.env.begin(), o.env.end());
  auto nameOf = [](const std::string& s) { return s.substr(0, s.find('=')); };
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto& s : set) replaced = replaced || nameOf(s) == nameOf(entry);
    // An inherited LC_ALL would outrank the LANG set above, and an inherited ESCDELAY could change
    // how long curses waits after Escape. Either still reaches the child when a test names it in
    // o.env, as those entries are appended afterwards.
    if (!replaced && nameOf(entry) != "LC_ALL" && nameOf(entry) != "ESCDELAY") env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// Runs only in a forked child. The strings are copied because execve wants writable char pointers,
// and the copies must stay alive and unchanged until the call.
[[noreturn]] void execZu(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  rlimit noCore{0, 0};  // the fatal-signal tests need no core files
  setrlimit(RLIMIT_CORE, &noCore);
  std::vector<char*> argv;
  std::string program = ZU_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> a = args;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> e = env;
  std::vector<char*> envp;
  for (auto& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  // _exit skips the exit handlers and stdio buffers inherited from the test process, which would
  // otherwise run or print twice. The children's own failures have separate codes: 124 for a
  // failed write, 125 for a failed wait, 126 for the directory, 127 here.
  _exit(127);
}

// The parent of ownProcessGroup, in the session of the pseudo-terminal: it
// starts the program as a job-control shell starts a job, reports the
// program's pid, and ends as the program ended.
[[noreturn]] void runAsParent(const SessionOptions& o, const std::vector<std::string>& env, int report) {
  if (!o.shownBefore.empty() && write(STDOUT_FILENO, o.shownBefore.data(), o.shownBefore.size()) < 0) _exit(124);
  // The child inherits this too and needs it, since tcsetpgrp from a background group raises
  // SIGTTOU. It restores the default before exec because an ignored signal stays ignored across
  // exec.
  signal(SIGTTOU, SIG_IGN);  // a shell's own terminal changes never stop it
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    close(report);
    execZu(o.args, env);
  }
  // Parent and child both set the group and hand over the terminal, so it does not matter which
  // runs first. Doing it before the report means the group exists by the time the test learns the
  // pid.
  setpgid(program, program);
  tcsetpgrp(STDIN_FILENO, program);
  if (write(report, &program, sizeof program) != static_cast<ssize_t>(sizeof program)) _exit(124);
  close(report);
  int status = 0;
  for (;;) {
    // WUNTRACED makes waitpid return for a stop as well as for the end. After a stop the loop just
    // waits again; it does not continue the program.
    const pid_t r = waitpid(program, &status, WUNTRACED);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) _exit(125);
    if (!WIFSTOPPED(status)) break;
    tcsetpgrp(STDIN_FILENO, getpgrp());  // stopped: the terminal is the shell's again
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());
  // Dying by the same signal lets waitExit see WIFSIGNALED with the program's own signal, as if
  // there were no process in between.
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

PtySession::PtySession(SessionOptions o) : rows_(o.rows), cols_(o.cols) {
  // The modes the program finds: a fresh pseudo-terminal's defaults.
  int m = -1, s = -1;
  // This pair is opened only to read the default modes. forkpty then receives them explicitly, so
  // before_ is exactly what the child starts with.
  if (openpty(&m, &s, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(s, &before_);
    close(m);
    close(s);
  }
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(o.rows);
  ws.ws_col = static_cast<unsigned short>(o.cols);
  std::vector<std::string> env = childEnvironment(o);
  int report[2] = {-1, -1};
  // Must be settled before the fork, because the child chooses its path by it. If the pipe cannot
  // be made, the program runs directly under the test.
  ownGroup_ = o.ownProcessGroup && pipe2(report, O_CLOEXEC) == 0;
  pid_ = forkpty(&master_, nullptr, &before_, &ws);
  if (pid_ == 0) {
    if (!o.directory.empty() && chdir(o.directory.c_str()) != 0) _exit(126);
    if (o.fileSizeLimit >= 0) {
      // The hard limit is lowered along with the soft one, so the program cannot simply raise it
      // again.
      rlimit size{static_cast<rlim_t>(o.fileSizeLimit), static_cast<rlim_t>(o.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    if (ownGroup_) {
      close(report[0]);
      runAsParent(o, env, report[1]);
    }
    execZu(o.args, env);
  }
  programPid_ = pid_;
  if (ownGroup_) {
    // With our copy of the write end open, the read below would never see end of file if the child
    // died before reporting. In that case programPid_ stays equal to pid_.
    close(report[1]);
    pid_t program = -1;
    ssize_t n;
    while ((n = read(report[0], &program, sizeof program)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof program)) programPid_ = program;
    close(report[0]);
  }
  // pump reads until nothing is left and send must notice a full terminal; on a blocking
  // descriptor both would hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer to this table, so it has to outlive the constructor. One static
  // table serves all sessions, since the session itself travels as the user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.bell = &PtySession::onBell;
    cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      return PtySession::onProp(static_cast<int>(prop), val, user);
    };
    return cb;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without an alternate buffer libvterm refuses the switch, and altScreen_ would stay false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, &PtySession::onOutput, this);
}

PtySession::~PtySession() {
  // The program's group goes too: what it started there, a stopped program.
  if (ownGroup_ && programPid_ > 0) kill(-programPid_, SIGKILL);
  // Once waitExit has reaped the child its pid may belong to another process, so it is not killed
  // again.
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

int PtySession::onBell(void* user) {
  ++static_cast<PtySession*>(user)->bells_;
  return 1;
}

int PtySession::onProp(int prop, void* value, void* user) {
  auto* self = static_cast<PtySession*>(user);
  auto* v = static_cast<VTermValue*>(value);
  if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = v->boolean != 0;
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = v->boolean != 0;
  return 1;
}

void PtySession::onOutput(const char* bytes, size_t len, void* user) {
  // Answers to the program's queries go back through the terminal.
  auto* self = static_cast<PtySession*>(user);
  size_t done = 0;
  while (done < len) {
    ssize_t n = write(self->master_, bytes + done, len - done);
    // This runs inside pump, through vterm_input_write, so it cannot pump to make room. The rest
    // of an answer that does not fit is dropped.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// Pumping between attempts prevents a deadlock in which the program is blocked on output nobody
// reads and so never takes its input. After 10 s the rest is given up without an error.
void PtySession::send(std::string_view bytes) {
  size_t done = 0;
  int64_t deadline = nowMs() + 10000;
  while (done < bytes.size() && nowMs() < deadline) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      pump(10);  // the program is busy: let its output through
    }
  }
}

size_t PtySession::sendWhatFits(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Waits only for the first bytes, then takes all that is ready. After the program's end poll
// reports the hang-up at once, so a caller's loop no longer pauses here.
void PtySession::pump(int waitMs) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;  // EAGAIN, or EIO once the program has ended
    output_.append(buffer, static_cast<size_t>(n));
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
  }
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. The 20 ms step also lets conditions on files be tested again while the screen is
// quiet.
bool PtySession::waitUntil(const std::function<bool()>& cond, int timeoutMs) {
  int64_t deadline = nowMs() + timeoutMs;
  while (!cond()) {
    if (nowMs() >= deadline) return false;
    pump(20);
  }
  return true;
}

bool PtySession::waitForRow(int r, std::string_view expected, int timeoutMs) {
  std::string want(expected);
  // Rows are compared with trailing blanks, so pad the expectation.
  int chars = 0;
  // Counts characters, not bytes, by skipping UTF-8 continuation bytes. "é" is C3 A9 and counts as
  // 1, so on 80 columns it gets 79 blanks.
  for (unsigned char c : want) chars += (c & 0xC0) != 0x80;
  if (chars < cols_) want.append(static_cast<size_t>(cols_ - chars), ' ');
  return waitUntil([&] { return row(r) == want; }, timeoutMs);
}

bool PtySession::waitForRowContaining(int r, std::string_view part, int timeoutMs) {
  return waitUntil([&] { return row(r).find(part) != std::string::npos; }, timeoutMs);
}

void PtySession::drain(int ms) {
  int64_t deadline = nowMs() + ms;
  while (nowMs() < deadline) pump(10);
}

Cell PtySession::cell(int r, int c) const {
  VTermScreenCell vc{};
  Cell out;
  // A position outside the screen gives a cell with empty text, not a blank.
  if (!vterm_screen_get_cell(screen_, VTermPos{r, c}, &vc)) return out;
  if (vc.chars[0] == 0) {
    out.text = " ";
  } else {
    // A cell may hold a base character followed by combining marks.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i] != 0; ++i) appendUtf8(out.text, vc.chars[i]);
  }
  out.reverse = vc.attrs.reverse != 0;
  out.bold = vc.attrs.bold != 0;
  out.defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&vc.fg);
  out.defaultBg = VTERM_COLOR_IS_DEFAULT_BG(&vc.bg);
  // A direct RGB colour is neither default nor indexed and leaves the index at -1.
  if (!out.defaultFg && VTERM_COLOR_IS_INDEXED(&vc.fg)) out.fg = vc.fg.indexed.idx;
  if (!out.defaultBg && VTERM_COLOR_IS_INDEXED(&vc.bg)) out.bg = vc.bg.indexed.idx;
  return out;
}

std::string PtySession::row(int r) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) s += cell(r, c).text;
  return s;
}

std::string PtySession::screenText() const {
  std::string s;
  for (int r = 0; r < rows_; ++r) s += "|" + row(r) + "|\n";
  return s;
}

int PtySession::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int PtySession::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

void PtySession::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // Our screen is resized and blanked before the ioctl that raises SIGWINCH, so the program's
  // redraw lands on a screen of the new size.
  vterm_set_size(vt_, rows, cols);
  vterm_screen_reset(screen_, 1);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

// Polls instead of blocking, because a program with unread output could wait on the terminal and
// never end. The result is the raw wait status, to be taken apart with WIFEXITED and the like;
// later calls return the stored one.
int PtySession::waitExit(int timeoutMs) {
  int64_t deadline = nowMs() + timeoutMs;
  while (!exited_) {
    pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      break;
    }
    if (nowMs() >= deadline) return -1;
    pump(20);
  }
  // Collects what the program wrote just before it ended, such as the sequences that restore the
  // screen.
  pump(0);
  return status_;
}

bool PtySession::programStopped() const {
  std::ifstream in("/proc/" + std::to_string(programPid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name may itself contain spaces or parentheses, hence the last ")". In "812 (zu) T 811" it
  // is at index 7 and the state at 9. If the process is gone the text is empty and the answer is
  // false.
  const size_t end = stat.rfind(')');  // the state follows the command name
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

termios PtySession::modes() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

// The structures are not compared whole, since padding bytes between fields may differ.
bool sameModes(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag || a.c_lflag != b.c_lflag) return false;
  if (cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b)) return false;
  return std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

PipeRun runWithPipe(const std::vector<std::string>& args) {
  PipeRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    SessionOptions o;
    execZu(args, childEnvironment(o));
  }
  // The read loop ends only when every write end is closed, ours included. Reading to the end
  // before waitpid also keeps a child with much output from blocking on a full pipe.
  close(fds[1]);
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      run.output.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fds[0]);
  waitpid(pid, &run.status, 0);
  return run;
}

std::string makeTempDir() {
  std::string pattern = "/tmp/zu_e2e_XXXXXX";
  // mkdtemp fills in the X's in place and returns the same buffer, so the result is copied before
  // pattern goes away.
  char* made = mkdtemp(pattern.data());
  return made != nullptr ? std::string(made) : std::string("/tmp");
}

}  // namespace zu::e2e
