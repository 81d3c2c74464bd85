// The two file buffers in the one text area: emptying the active one, the
// switch that parks one and makes the other active, and the positions of
// two windows on one text. The screen's part of windows is in screen/.
#pragma once

#include <cstdint>

namespace zu {

struct Editor;

// Empties the active file buffer (the whole gap free); textBase and textEnd
// must already be set.
void clearFileBuffer(Editor& ed);

// Swap: the parked file buffer becomes active and the active one is parked
// (with one file buffer in use, an empty second one is opened). Drop: the
// active file buffer is given up and the parked one becomes active; with
// one file buffer it does nothing. Only the bytes between the two cursors
// move.
enum class SwitchMode : uint8_t { Drop = 1, Swap = 2 };
void switchFileBuffer(Editor& ed, SwitchMode mode);

// Keeps the cursor's row inside the window and above the line count, and
// computes the column.
void clampCursorRow(Editor& ed);
// Both windows on one file buffer: the active window takes the other
// window's position and leaves its own behind.
void exchangeWindowPositions(Editor& ed);
// True when two windows show this one file buffer.
bool bothWindowsShowThisBuffer(const Editor& ed);

}  // namespace zu
