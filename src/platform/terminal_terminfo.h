// Terminfo look-ups for the terminal host, kept apart because <term.h>
// defines hundreds of lower-case macros.
#pragma once

#include <string>

namespace zu {

struct TerminalProbe {
  bool usable = false;  // a terminfo entry with cursor addressing was found
  int colours = 0;      // its colour count (0 without colours)
};

// Loads the terminfo entry of $TERM for this output (once; it stays loaded
// for the look-ups below). Writes nothing to the terminal.
TerminalProbe probeTerminal(int outputFd);

// A string capability with its padding removed; empty when absent.
std::string terminfoString(const char* name);
bool terminfoFlag(const char* name);
int terminfoNumber(const char* name);

}  // namespace zu
