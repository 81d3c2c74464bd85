// Placeholder bodies until this unit is written.
#include "text/editing.h"
#include "startup/editor.h"

namespace zu {

// Accepts the typing, deletion and line-editing calls and leaves text, gap and modes as they were;
// a byte passed in is dropped, and undelete returns 0 every time.
void typeInsert(Editor&, uint8_t) {}
void typeReplace(Editor&, uint8_t) {}
void newLineInsert(Editor&) {}
void newLineReplace(Editor&) {}
void deleteChar(Editor&) {}
void backspace(Editor&) {}
void deleteToLineEnd(Editor&) {}
void deleteLine(Editor&) {}
void openLine(Editor&) {}
int undelete(Editor&) { return 0; }
void toggleInsertMode(Editor&) {}
void wordWrapStep(Editor&) {}
void indentToLeftMargin(Editor&) {}

}  // namespace zu
