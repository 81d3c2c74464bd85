// Terminfo questions asked before the screen is taken over, kept apart from
// the terminal host because <term.h> defines hundreds of lower-case macros.
#pragma once

namespace zu {

struct TerminalProbe {
  bool usable = false;  // a terminfo entry with cursor addressing was found
  int colours = 0;      // its colour count (0 without colours)
};

// Looks up $TERM without starting curses and without writing anything.
TerminalProbe probeTerminal(int outputFd);

}  // namespace zu
