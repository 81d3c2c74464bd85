// Process and directory services on POSIX.
#include "platform/posix_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/posix_files.h"

namespace zu {

namespace {

DosResult failure(int error) {
  DosResult r;
  r.value = -1;
  r.error = PosixFiles::dosErrorFor(error);
  r.deviceFailure = PosixFiles::isDeviceFailure(error);
  return r;
}

// Gives the terminal's foreground to a process group. SIGTTOU is held back
// meanwhile: a process of a background group asking for the terminal is
// otherwise stopped.
void giveTerminal(int terminal, pid_t group) {
  sigset_t ttou, saved;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &saved);
  (void)::tcsetpgrp(terminal, group);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

// A signal for the program: for its whole group when it made one of its own
// (a shell with job control), else for it alone, never for the editor.
void signalProgram(pid_t pid, int sig) {
  const pid_t group = ::getpgid(pid);
  if (group > 0 && group != ::getpgrp()) {
    ::kill(-group, sig);
  } else {
    ::kill(pid, sig);
  }
}

// Sleeps until a signal arrived (the wake descriptor is readable), and
// empties the descriptor; without one, for a tenth of a second.
void sleepUntilWoken(int wakeFd) {
  if (wakeFd < 0) {
    ::poll(nullptr, 0, 100);
    return;
  }
  pollfd p{wakeFd, POLLIN, 0};
  if (::poll(&p, 1, -1) <= 0) return;
  char drain[64];
  while (::read(wakeFd, drain, sizeof drain) > 0) {
  }
}

// Waits until the program has ended, or until the editor is to end
// (interrupted). A stop is answered at once: the editor is the program's
// parent and has no job control to offer, so the program is continued,
// with the terminal when it stopped for want of it.
void waitForProgram(pid_t pid, const ExecuteWait& wait, bool& interrupted) {
  for (;;) {
    if (wait.endRequested && wait.endRequested()) {
      // The editor ends now, and with it the program's terminal session.
      signalProgram(pid, SIGHUP);
      signalProgram(pid, SIGCONT);
      interrupted = true;
      return;
    }
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid && WIFSTOPPED(status)) {
      const int why = WSTOPSIG(status);
      const pid_t group = ::getpgid(pid);
      if ((why == SIGTTIN || why == SIGTTOU) && wait.terminal >= 0 && group > 0) giveTerminal(wait.terminal, group);
      signalProgram(pid, SIGCONT);
      continue;
    }
    if (r == pid) return;                 // ended, however
    if (r < 0 && errno != EINTR) return;  // not ours to wait for any more
    if (r == 0) sleepUntilWoken(wait.wakeFd);
  }
}

}  // namespace

// An empty $HOME counts as unset, which keeps the result from becoming "/.config/zu" at the root.
std::string userConfigDirectory(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/zu";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/zu";
  return {};
}

std::string userStateDirectory(const char* xdgStateHome, const char* home) {
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/zu";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/zu";
  return {};
}

std::vector<std::string> spareDirectoriesFor(const char* home, const char* tmpdir) {
  std::vector<std::string> dirs{""};
  if (home != nullptr && *home != '\0') dirs.emplace_back(home);
  if (tmpdir != nullptr && *tmpdir != '\0' && std::string(tmpdir) != "/tmp" && std::string(tmpdir) != "/tmp/") {
    dirs.emplace_back(tmpdir);
  }
  dirs.emplace_back("/tmp");
  return dirs;
}

DosResult posixMakeDirectory(const std::string& name) {
  // Missing parents too: a new account may have no ~/.config yet.
  const size_t slash = name.find_last_of('/');
  // Recurses up to the nearest parent that exists: for "/h/u/a/b" with only "/h/u" there, "/h/u/a"
  // is made first. A parent's failure is not looked at here, since the mkdir below then fails as
  // well and reports it.
  if (slash != std::string::npos && slash > 0 && !posixIsDirectory(name.substr(0, slash)))
    posixMakeDirectory(name.substr(0, slash));
  if (::mkdir(name.c_str(), 0700) == 0) return {};
  const int error = errno;
  // EEXIST also comes for a plain file under the name, so only a directory counts as success.
  // errno was saved first because the stat in this check may overwrite it.
  if (error == EEXIST && posixIsDirectory(name)) return {};
  return failure(error);
}

bool posixIsDirectory(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

DosResult posixCurrentDirectory(std::string& directory) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return failure(errno);
  directory = buffer[0] == '/' ? buffer + 1 : buffer;
  return {};
}

DosResult posixChangeDirectory(const std::string& name) {
  if (::chdir(name.c_str()) == 0) return {};
  return failure(errno);
}

DosResult posixProgramCheck(const char* program) {
  struct stat st {};
  if (::stat(program, &st) != 0) return failure(errno);
  if (!S_ISREG(st.st_mode)) return failure(EACCES);
  if (::access(program, X_OK) != 0) return failure(errno);
  return {};
}

DosResult posixExecute(const char* program, const std::vector<std::string>& environment, const ExecuteWait& wait,
                       bool& interrupted) {
  interrupted = false;
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};

  // The child reports a failed exec through this pipe; a successful exec
  // closes it unread.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return failure(errno);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {}, oldQuit {};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  // A program that makes itself the terminal's foreground group and dies
  // without giving it back would leave the editor in the background, to be
  // stopped by its first change of the terminal modes.
  const pid_t ownGroup = ::getpgrp();
  const bool foreground = wait.terminal >= 0 && ::tcgetpgrp(wait.terminal) == ownGroup;

  const pid_t pid = ::fork();
  if (pid == 0) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGXFSZ, SIGHUP, SIGTERM, SIGCHLD})
      sigaction(sig, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::close(report[0]);
    ::execve(program, argv, envp.data());
    const int error = errno;
    ssize_t ignored = ::write(report[1], &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  int startError = 0;
  if (pid < 0) {
    startError = errno;
  } else {
    ::close(report[1]);
    report[1] = -1;
    int error = 0;
    ssize_t n;
    do {
      n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof error)) {
      startError = error;
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    } else {
      waitForProgram(pid, wait, interrupted);
    }
  }
  if (foreground && ::tcgetpgrp(wait.terminal) != ownGroup) giveTerminal(wait.terminal, ownGroup);
  ::close(report[0]);
  if (report[1] >= 0) ::close(report[1]);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (startError != 0) return failure(startError);
  return {};
}

}  // namespace zu
