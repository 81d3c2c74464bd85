// Jump commands: to a numbered line and to the marker; and the placing of the cursor's line in the window after such a jump.
#pragma once

#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

// The placing alone: the cursor's window row (the window keeps its first line
// where it can, else the line goes two rows above the middle).
void placeCursorRow(Editor& ed);

// Places the cursor's line in the window (keeping the window where it can),
// recomputes the column, and brings the window and the status fields up to
// date.
void recentreWindow(Editor& ed);

// To the marker; recentres the window when asked (the menu item does, block
// commands in mid-course do not). Done.
CommandResult jumpToMarker(Editor& ed, bool recentre);

// Jump Line: asks "Jump to what line number?" until a usable answer.
CommandResult jumpLineCommand(Editor& ed);

}  // namespace zu
