// Per-file-buffer settings (tabs, margins, modes) with their defaults, the
// TabTable builder and the Define commands that ask for tab interval, tab
// stops and margins.
#pragma once

#include <array>
#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

CommandResult askTabInterval(Editor& ed);   // CommandResult, menu path DTF
CommandResult askTabStops(Editor& ed);      // DTV
CommandResult askMargins(Editor& ed);       // DP

}  // namespace zu
