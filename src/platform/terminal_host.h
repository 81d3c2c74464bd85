// The terminal host: the controlling terminal driven with its terminfo
// strings (through ncurses' terminfo layer), POSIX for files and the process.
// Used by the real program only.
#pragma once

#include <memory>

#include "platform/host.h"

namespace zu {

// Makes the terminal host for this process (one per process: it owns the
// terminal and the signal handlers).
std::unique_ptr<Host> makeTerminalHost();

}  // namespace zu
