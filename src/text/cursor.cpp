// Placeholder bodies until this unit is written.
#include "text/cursor.h"
#include "startup/editor.h"

namespace zu {

// Satisfies the cursor-movement calls without touching the editor: no gap position, row or column
// changes, and the calls that return an int give 0 every time.
int moveLeft(Editor&) { return 0; }
int moveRight(Editor&) { return 0; }
void wordLeft(Editor&) {}
void wordRight(Editor&) {}
void toLineStart(Editor&) {}
void toLineEnd(Editor&) {}
void lineUp(Editor&) {}
void pageUp(Editor&) {}
void pageDown(Editor&) {}
void toTextStart(Editor&) {}
int toTextEnd(Editor&) { return 0; }
void scrollTextUp(Editor&) {}
void scrollTextDown(Editor&) {}
void goToColumn(Editor&, int32_t) {}

}  // namespace zu
