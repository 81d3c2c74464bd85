// Adjust: the lines moved sideways interactively, by changing their
// indentation. Left and Right shift the cursor line one column; Up and Down
// move to the next line and shift it by the same total; Escape ends. The one
// menu command with a key loop of its own.
#pragma once

#include <cstdint>

#include "state/commands.h"
#include "input/keys.h"

namespace zu {

struct Editor;
struct TypedKey;

constexpr const char* kAdjustTitleText = "Use cursor keys to adjust line(s).  Press ESCAPE to exit.";

// Menu path A. Done when left with Escape or F8; Done + Failed when fewer
// than 10 free bytes remain before a key.
CommandResult adjustLines(Editor& ed);

// One key of Adjust, as readKey gave it, with the screen update after a
// move; total is the shift so far. False when the key ends the mode.
bool adjustKey(Editor& ed, const TypedKey& key, int16_t& total);

// Shifts the cursor line n columns right (n > 0) or left through its
// indentation; the cursor ends after the indentation. Returns the columns
// actually shifted: none for a blank line, at most the indentation to the left.
int16_t shiftLine(Editor& ed, int16_t n);

}  // namespace zu
