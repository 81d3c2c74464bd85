// File Other: a second file buffer opened beside the first, or the other
// one made active.
#pragma once

#include "state/commands.h"

namespace zu {

struct Editor;

// FO. With two file buffers the other one becomes active (in its window when
// two are shown); with one, a second file is asked for and loaded.
CommandResult otherCommand(Editor& ed);

}  // namespace zu
