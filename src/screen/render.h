// Text window rendering: keeps the active window on the screen in step with
// the text and the cursor, with the least work (nothing, one line, a one-row
// scroll or the whole window), and scrolls sideways in steps of ten.
#pragma once

#include <array>
#include <cstdint>

#include "state/huge_ptr.h"

namespace zu {

struct Editor;

void screenUpdate(Editor& ed);
// The horizontal view rule alone (first step of the update): viewLeft moves in
// steps of ten so that cursorColumn is shown.
void updateHorizontalView(Editor& ed);
void placeTextCursor(Editor& ed, int column, int row);

}  // namespace zu
