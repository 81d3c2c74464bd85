// Terminfo through ncurses' low-level interface.
#include "platform/terminal_terminfo.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace zu {

namespace {

// Padding ("$<5>") is for terminals of long ago; today's ignore its absence.
std::string withoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      // Leaves p on the '>' so that the loop's ++p steps past it: "a$<5>b" gives "ab". A "$<" that
      // is never closed is copied as ordinary text.
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// tigetstr returns null for an absent capability and (char*)-1 for a name that is not a string
// capability; neither may be dereferenced.
bool present(const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); }

}  // namespace

TerminalProbe probeTerminal(int outputFd) {
  TerminalProbe probe;
  static bool loaded = false;  // one terminfo entry per process
  static bool usable = false;
  if (!loaded) {
    loaded = true;
    int error = 0;
    // With an error pointer setupterm returns on failure; with null it would print a message and
    // exit the process.
    usable = setupterm(nullptr, outputFd, &error) == OK && error == 1;
  }
  if (!usable) return probe;
  probe.usable = present(tigetstr("cup"));
  int colours = tigetnum("colors");
  // tigetnum gives -1 or -2 when there is no number.
  probe.colours = colours > 0 ? colours : 0;
  return probe;
}

std::string terminfoString(const char* name) {
  if (cur_term == nullptr) return {};
  const char* s = tigetstr(name);
  return present(s) ? withoutPadding(s) : std::string();
}

// tigetflag gives -1 for a name that is not a boolean, hence the test above zero.
bool terminfoFlag(const char* name) { return cur_term != nullptr && tigetflag(name) > 0; }

int terminfoNumber(const char* name) { return cur_term != nullptr ? tigetnum(name) : -1; }

}  // namespace zu
