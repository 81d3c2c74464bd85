// The window layouts: one window, or two one above the other with a row of
// dashes between, and the Window menu that chooses them. The file buffers
// they show are in text/file_buffers.h.
#pragma once

#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

// The row of 80 '-' between two windows.
void drawSeparator(Editor& ed);
// The Window menu: one window, two windows, the other window.
enum class WindowChoice : uint8_t { One, Two, Other };
CommandResult windowCommand(Editor& ed, WindowChoice choice);  // Done

}  // namespace zu
