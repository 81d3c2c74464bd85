// Print jobs through the spooler client: started with posix_spawnp (never
// through a shell), its standard input a pipe, its output and messages sent
// to /dev/null so that they cannot write over the editor's screen.
#include "platform/posix_printer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace zu {

namespace {

DosResult notReady() { return DosResult{-1, kDosGeneralFailure, true}; }

// Writes all bytes to the pipe with SIGPIPE held back: a spooler that ended
// early must give an error here, not end the editor with the terminal raw.
bool writeAllToPipe(int fd, const uint8_t* data, size_t length) {
  sigset_t pipeSet, saved;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &saved);
  bool ok = true;
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  if (!ok && errno == EPIPE) {
    // Take the SIGPIPE this write raised, unless one was pending before.
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) && !sigismember(&saved, SIGPIPE)) {
      timespec zero{0, 0};
      sigtimedwait(&pipeSet, nullptr, &zero);
    }
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return ok;
}

}  // namespace

PosixPrinter::~PosixPrinter() { finish(); }

bool PosixPrinter::start() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // The spooler gets the default actions and an empty mask, whatever the
  // editor does with its own signals.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTERM}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char* argv[] = {program_.data(), nullptr};
  pid_t pid = -1;
  int error = posix_spawnp(&pid, program_.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (error != 0) {
    ::close(fds[1]);
    return false;
  }
  child_ = pid;
  pipe_ = fds[1];
  return true;
}

DosResult PosixPrinter::write(const uint8_t* bytes, uint32_t count) {
  if (state_ == State::Idle) state_ = start() ? State::Running : State::Failed;
  if (state_ == State::Failed) return notReady();
  if (count == 0) return DosResult{0};
  if (!writeAllToPipe(pipe_, bytes, count)) {
    // The spooler stopped reading: the rest of the job is lost.
    state_ = State::Failed;
    return notReady();
  }
  return DosResult{static_cast<int32_t>(count)};
}

DosResult PosixPrinter::finish() {
  if (state_ == State::Idle) return DosResult{0};
  bool ok = state_ == State::Running;
  if (pipe_ >= 0) {
    ::close(pipe_);
    pipe_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    pid_t r;
    while ((r = waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
    }
    ok = ok && r == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child_ = -1;
  }
  state_ = State::Idle;
  return ok ? DosResult{0} : notReady();
}

}  // namespace zu
