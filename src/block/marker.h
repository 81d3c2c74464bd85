// The marker, the check that a block exists between marker and cursor, and
// the block buffer at the top of the text area.
#pragma once

#include "state/huge_ptr.h"

#include "state/commands.h"

namespace zu {

struct Editor;

// 0 when the marker lies before the cursor; else shows the message and returns 1.
int checkBlock(Editor& ed);
CommandResult defineMarker(Editor& ed);   // Done

}  // namespace zu
