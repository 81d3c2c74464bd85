// The window layouts: one window, or two one above the other with a row of
// dashes between, and the Window menu that chooses them. The file buffers
// they show are in text/file_buffers.h.
#pragma once

#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

// The row of '-' between two windows, and where it stands.
void drawSeparator(Editor& ed);
int separatorRow(const Editor& ed);
// The active window's top and height anew from the screen's size, for its mode.
void layoutWindows(Editor& ed);
// The rows of the window that is not active (two windows).
int otherWindowHeight(const Editor& ed);
// Both windows' cursor rows inside their windows, after their size changed.
void keepCursorRowsInWindows(Editor& ed);
// The screen's size from the host: the window shadow and the windows follow.
void takeScreenSize(Editor& ed);
// After the terminal changed its size: everything laid out again and drawn,
// the top three rows kept, the text, the cursor, the marker and any command
// under way untouched.
void followScreenSize(Editor& ed);
// The Window menu: one window, two windows, the other window.
enum class WindowChoice : uint8_t { One, Two, Other };
CommandResult windowCommand(Editor& ed, WindowChoice choice);  // Done

}  // namespace zu
