// A stand-in command processor for the shell's end-to-end test. It is
// started as every command processor is, without arguments; ZU_STAND_IN in
// its environment chooses what it does:
//   take-terminal-and-die  makes itself the terminal's foreground group (as
//                          an interactive shell does) and dies by SIGKILL,
//                          so it never gives the terminal back
//   stop                   stops itself; once continued, it ends
//   ignore-term            ignores SIGTERM (as an interactive shell does)
//                          and sleeps until another signal ends it
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void say(const char* text) {
  if (::write(STDOUT_FILENO, text, std::strlen(text)) < 0) std::_Exit(3);
}

}  // namespace

int main() {
  const char* chosen = std::getenv("ZU_STAND_IN");
  const std::string_view mode = chosen != nullptr ? chosen : "";
  if (mode == "take-terminal-and-die") {
    signal(SIGTTOU, SIG_IGN);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    say("stand-in owns the terminal\r\n");
    raise(SIGKILL);
  } else if (mode == "stop") {
    say("stand-in stops\r\n");
    raise(SIGSTOP);
    say("stand-in continued\r\n");
    return 0;
  } else if (mode == "ignore-term") {
    signal(SIGTERM, SIG_IGN);
    say("stand-in sleeps\r\n");
    for (;;) pause();
  }
  say("stand-in: no such ZU_STAND_IN\r\n");
  return 2;
}
