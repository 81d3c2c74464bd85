// Placeholder bodies until this unit is written.
#include "screen/windows.h"
#include "startup/editor.h"

namespace zu {

void clearFileBuffer(Editor&) {}
void clampCursorRow(Editor&) {}
bool bothWindowsShowThisBuffer(Editor&) { return 0; }
int windowCommand(Editor&, const char*) { return 2; }

}  // namespace zu
