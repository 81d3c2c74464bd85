// The terminal host's services that need no terminal: the environment with
// COMSPEC, the memory size, the process id and the file services.
#include "platform/terminal_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace zu {
namespace {

// Matches the whole "NAME=value" string, so "COMSPEC=/bin/sh" is not found in an entry
// "COMSPEC=/bin/sh2".
bool hasEntry(const Host& host, const std::string& entry) {
  const auto& env = host.environment();
  return std::find(env.begin(), env.end(), entry) != env.end();
}

// Changes to the environment last for the whole process, so the destructor puts both variables
// back however the test's scope is left.
class EnvironmentGuard {
 public:
  EnvironmentGuard() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
      const char* v = std::getenv(name);
      // The value is copied because a later setenv may invalidate getenv's pointer; nullopt keeps
      // an unset variable apart from an empty one, so it is unset again rather than set to "".
      saved_.emplace_back(name, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvironmentGuard() {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(TerminalHost, ComspecComesFromShellOrBinSh) {
  EnvironmentGuard guard;
  // An inherited COMSPEC would win over SHELL, as the third case below expects, and hide the
  // fallback.
  unsetenv("COMSPEC");
  setenv("SHELL", "/bin/zsh", 1);
  EXPECT_TRUE(hasEntry(*makeTerminalHost(), "COMSPEC=/bin/zsh"));
  unsetenv("SHELL");
  EXPECT_TRUE(hasEntry(*makeTerminalHost(), "COMSPEC=/bin/sh"));
  setenv("COMSPEC", "/usr/bin/fish", 1);
  setenv("SHELL", "/bin/zsh", 1);
  auto host = makeTerminalHost();
  EXPECT_TRUE(hasEntry(*host, "COMSPEC=/usr/bin/fish"));
  EXPECT_TRUE(hasEntry(*host, "SHELL=/bin/zsh"));
  // rfind from position 0 matches only at the start of an entry; a count of 1 shows that no second
  // COMSPEC derived from SHELL was added.
  EXPECT_EQ(std::count_if(host->environment().begin(), host->environment().end(),
                          [](const std::string& e) { return e.rfind("COMSPEC=", 0) == 0; }),
            1);
}

TEST(TerminalHost, MemoryProcessAndFiles) {
  auto host = makeTerminalHost();
  EXPECT_EQ(host->availableMemory(), 1000000);
  EXPECT_EQ(host->processId(), static_cast<int>(getpid()));
  // The process id keeps test processes running at the same time off each other's file.
  std::string name = ::testing::TempDir() + "zu_terminal_host_" + std::to_string(getpid());
  DosResult h = host->dosCreate(name.c_str(), 0);
  ASSERT_GE(h.value, 0);
  const uint8_t text[] = {'a', 'b', 'c'};
  EXPECT_EQ(host->dosWrite(h.value, text, 3).value, 3);
  EXPECT_EQ(host->dosClose(h.value).error, kDosOk);
  h = host->dosOpen(name.c_str(), 0);
  ASSERT_GE(h.value, 0);
  uint8_t back[8] = {};
  // The buffer has room for 8 bytes, so a result of 3 shows the read ending with the file.
  EXPECT_EQ(host->dosRead(h.value, back, sizeof back).value, 3);
  host->dosClose(h.value);
  EXPECT_EQ(host->dosDelete(name.c_str()).error, kDosOk);
  EXPECT_EQ(host->dosOpen(name.c_str(), 0).error, kDosFileNotFound);
}

}  // namespace
}  // namespace zu
