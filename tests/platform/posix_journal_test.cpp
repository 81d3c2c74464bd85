// Whether the editor that left a journal still runs: an ended process that
// nobody has reaped yet (a zombie) does not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/posix_journal.h"

namespace zu::test {
namespace {

// The process state letter from /proc, or 0.
char stateOf(pid_t pid) {
  char name[32];
  std::snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(name, "r");
  if (f == nullptr) return 0;
  char line[512];
  const size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[n] = '\0';
  const char* close = std::strrchr(line, ')');
  return close != nullptr && close[1] == ' ' ? close[2] : 0;
}

TEST(PosixJournal, AKilledEditorNotYetReapedRunsNoMore) {
  EXPECT_TRUE(posixProcessRunning(static_cast<int>(getpid())));
  EXPECT_FALSE(posixProcessRunning(0));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  EXPECT_TRUE(posixProcessRunning(static_cast<int>(child)));
  kill(child, SIGKILL);
  // Killed but not reaped: it stays a zombie until waited for.
  for (int i = 0; i < 100000 && stateOf(child) != 'Z'; ++i) usleep(100);
  ASSERT_EQ(stateOf(child), 'Z');
  EXPECT_FALSE(posixProcessRunning(static_cast<int>(child)));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(posixProcessRunning(static_cast<int>(child)));
}

}  // namespace
}  // namespace zu::test
