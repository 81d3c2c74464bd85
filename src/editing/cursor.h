// The cursor movement commands behind the cursor keys. None changes the text
// or requests a redraw; the renderer sees a move from lineNumber, cursorRow
// and cursorColumn.
#pragma once

#include <cstdint>

#include "state/commands.h"
#include "state/huge_ptr.h"

namespace zu {

struct Editor;

int moveLeft(Editor& ed);    // 0 moved, 1 at the start of the text
int moveRight(Editor& ed);   // 0 moved, 1 at the end of the text
void wordLeft(Editor& ed);
void wordRight(Editor& ed);
void toLineStart(Editor& ed);
void toLineEnd(Editor& ed);
void lineUp(Editor& ed);
void pageUp(Editor& ed);
void pageDown(Editor& ed);
void toTextStart(Editor& ed);
CommandResult toTextEnd(Editor& ed);   // Done, for Jump End
// The End key: toTextEnd, but on a long text the end is drawn and shown
// before the text is carried across the gap.
void endKey(Editor& ed);
// The Home key: toTextStart, with the start drawn and shown first in the same way.
void homeKey(Editor& ed);
void scrollTextUp(Editor& ed);
void scrollTextDown(Editor& ed);

// A move of the cursor across more bytes than this shows its screen before
// the text is carried across the gap.
constexpr int32_t kShowBeforeMoving = 65536;
// Draws the whole window as if the gap were empty and at `at` (the cursor's
// place once the text has moved), then puts the real gap back. Every byte
// the drawing reads must lie on one side of the real gap.
void drawThroughEmptyGap(Editor& ed, HugePtr at);

}  // namespace zu
