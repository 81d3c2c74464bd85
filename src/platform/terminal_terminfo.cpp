// Terminfo probe for the equipment list.
#include "platform/terminal_terminfo.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace zu {

TerminalProbe probeTerminal(int outputFd) {
  TerminalProbe probe;
  int error = 0;
  if (setupterm(nullptr, outputFd, &error) != OK || error != 1) return probe;
  const char* cup = tigetstr("cup");
  probe.usable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  int colours = tigetnum("colors");
  probe.colours = colours > 0 ? colours : 0;
  del_curterm(cur_term);
  return probe;
}

}  // namespace zu
