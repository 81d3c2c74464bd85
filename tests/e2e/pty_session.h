// End-to-end harness: runs the real zu binary in a pseudo-terminal and reads
// its screen back through libvterm, as a terminal would show it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zu::e2e {

struct SessionOptions {
  int rows = 25;
  int cols = 80;
  std::string term = "xterm-256color";
  std::vector<std::string> args;  // after the program name
  std::vector<std::string> env;   // NAME=value added to (or replacing in) the environment
  std::string directory;          // working directory of the program (empty: this one)
  long fileSizeLimit = -1;        // bytes a file may grow to (ulimit -f); negative: none
  // The program in a process group of its own under a parent in the same
  // session that gives it the terminal and takes the terminal back when it
  // stops or ends, as a job-control shell does; the parent first writes
  // shownBefore on the terminal's screen.
  bool ownProcessGroup = false;
  std::string shownBefore;
};

struct Cell {
  std::string text;  // UTF-8, " " for an empty cell
  bool reverse = false;
  bool bold = false;
  bool defaultFg = true;
  bool defaultBg = true;
  int fg = -1;  // palette index when not default
  int bg = -1;
};

class PtySession {
 public:
  explicit PtySession(SessionOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void send(std::string_view bytes);
  // Writes as much of bytes as the terminal takes now, without waiting for
  // the program to read any; returns how much that was.
  size_t sendWhatFits(std::string_view bytes);
  // Reads output until cond() holds or 10 s have passed; returns cond().
  bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 10000);
  bool waitForRow(int row, std::string_view expected, int timeoutMs = 10000);
  bool waitForRowContaining(int row, std::string_view part, int timeoutMs = 10000);
  // Reads whatever output arrives within ms (for "nothing else happens" checks).
  void drain(int ms);

  std::string row(int r) const;  // cols characters, trailing blanks kept
  std::string screenText() const;  // all rows, for failure messages
  Cell cell(int r, int c) const;
  int cursorRow() const;
  int cursorColumn() const;
  int bells() const { return bells_; }
  bool altScreen() const { return altScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  const std::string& output() const { return output_; }  // every byte the program sent

  // Changes the terminal size (the program gets SIGWINCH) and blanks our copy
  // of the screen, so only what the program sends again shows.
  void resize(int rows, int cols);

  pid_t pid() const { return pid_; }  // the program, or with ownProcessGroup its parent
  pid_t programPid() const { return programPid_; }
  // The program is stopped (job control, SIGSTOP).
  bool programStopped() const;
  // Waits for the program to end; returns the waitpid status, or -1 on timeout.
  int waitExit(int timeoutMs = 10000);
  bool exited() const { return exited_; }
  // The terminal modes now, and as they were before the program started.
  termios modes() const;
  const termios& modesBefore() const { return before_; }

 private:
  void pump(int waitMs);
  static int onBell(void* user);
  static int onProp(int prop, void* value, void* user);
  static void onOutput(const char* bytes, size_t len, void* user);

  int master_ = -1;
  pid_t pid_ = -1;
  pid_t programPid_ = -1;
  bool ownGroup_ = false;
  bool exited_ = false;
  int status_ = 0;
  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  termios before_{};
  int bells_ = 0;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  std::string output_;
};

// True when two sets of terminal modes are the same in every field a program
// can change.
bool sameModes(const termios& a, const termios& b);

// Runs the binary with standard output to a pipe (standard input from
// /dev/null); returns its exit status and what it printed.
struct PipeRun {
  int status = -1;
  std::string output;
};
PipeRun runWithPipe(const std::vector<std::string>& args);

// A fresh directory for files the program reads and writes.
std::string makeTempDir();

}  // namespace zu::e2e
