// Placeholder bodies until this unit is written.
#include "screen/status.h"
#include "startup/editor.h"

namespace zu {

int formatUnsigned16(char*, int, uint16_t) { return 0; }
int formatSigned32(char*, int32_t) { return 0; }
void drawTitleLine(Editor&) {}
void showWait(Editor&) {}
void drawFileLine(Editor&) {}
void drawModeIndicator(Editor&) {}
void drawModeFlags(Editor&) {}
void drawPositionFields(Editor&) {}
void drawSizeFields(Editor&) {}
void reportInsufficientMemory(Editor&) {}
void beep(Editor&) {}
void showError(Editor&, const char*) {}

}  // namespace zu
