// Jumps over long distances: to a numbered line, to the marker, to an offset;
// and the placing of the cursor's line in the window after such a jump.
#pragma once

#include <cstdint>

#include "commands.h"

namespace zu {

struct Editor;

// Moves the cursor to offset (from textBase), or as far as the text allows,
// keeping lineNumber in step. Changes gapStart, gapEnd and lineNumber only.
void moveToOffset(Editor& ed, int32_t offset);

// The placing alone: the cursor's window row (the window keeps its first line
// where it can, else the line goes two rows above the middle).
void placeCursorRow(Editor& ed);

// Places the cursor's line in the window (keeping the window where it can),
// recomputes the column, and brings the window and the status fields up to
// date.
void recentreWindow(Editor& ed);

// To the start of line n (at least 1); beyond the last line, to the start of
// the last line; on the cursor's own line nothing moves. The column is left
// to the caller.
void jumpToLine(Editor& ed, int32_t n);

// To the marker; recentres the window when asked (the menu item does, block
// commands in mid-course do not). Done.
CommandResult jumpToMarker(Editor& ed, bool recentre);

// Jump Line: asks "Jump to what line number?" until a usable answer.
CommandResult jumpLineCommand(Editor& ed);

}  // namespace zu
