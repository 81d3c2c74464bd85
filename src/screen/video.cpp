// Placeholder bodies until this unit is written.
#include "screen/video.h"
#include "startup/editor.h"

namespace zu {

uint8_t attributeFor(char) { return 0; }
void writeCell(Editor&, int, int, char, uint8_t) {}
void writeString(Editor&, int, int, char, const char*) {}
void clearRow(Editor&, int) {}
void clearToEndOfRow(Editor&) {}
void clearScreen(Editor&) {}
void copyRows(Editor&, const uint8_t*, int, int) {}
void setCursor(Editor&, int, int) {}
void homeCursor(Editor&) {}

}  // namespace zu
