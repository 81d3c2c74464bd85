// The cursor movement commands behind the cursor keys. None changes the text
// or requests a redraw; the renderer sees a move from lineNumber, cursorRow
// and cursorColumn.
#pragma once

#include <cstdint>

#include "state/commands.h"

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

}  // namespace zu
