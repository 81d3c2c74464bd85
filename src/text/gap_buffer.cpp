// Placeholder bodies until this unit is written.
#include "text/gap_buffer.h"
#include "startup/editor.h"

namespace zu {

uint8_t& byteAt(Editor&, HugePtr) { static uint8_t b; return b; }
void advanceGapEnd(Editor&) {}
void retreatGapEnd(Editor&) {}
void advanceGapStart(Editor&) {}
void retreatGapStart(Editor&) {}
unsigned byteBeforeCursor(Editor&) { return 0; }
unsigned byteTwoBeforeCursor(Editor&) { return 0; }
unsigned byteAfterCursor(Editor&) { return 0; }
bool lineEndAfterCursor(Editor&) { return 0; }
void moveRightOneByte(Editor&) {}
void moveLeftOneByte(Editor&) {}
bool insertBeforeCursor(Editor&, uint8_t) { return 0; }
bool insertAfterCursor(Editor&, uint8_t) { return 0; }
int shiftMarkerForInsert(Editor&, int32_t) { return 0; }
int shiftMarkerForDelete(Editor&, int32_t) { return 0; }
int moveLineForward(Editor&, int) { return 0; }
void moveLineBackward(Editor&, int) {}
uint8_t lastNonBlankBefore(Editor&, HugePtr) { return 0; }
int isBlankLine(Editor&) { return 0; }
int32_t computeColumn(Editor&) { return 0; }
int lineDown(Editor&) { return 0; }
void locateTopLine(Editor&) {}
int locateBottomLine(Editor&) { return 0; }
int32_t tableTabStop(Editor&, int32_t) { return 0; }
int32_t nextFixedTabStop(Editor&, int32_t) { return 0; }
int32_t nextTabStop(Editor&, int32_t) { return 0; }
void hugeMove(Editor&, HugePtr, HugePtr, int32_t) {}
int32_t cursorOffset(Editor&) { return 0; }
int32_t textLength(Editor&) { return 0; }
int32_t gapSize(Editor&) { return 0; }
std::string textContent(Editor&) { return {}; }
std::string checkInvariants(Editor&) { return {}; }

}  // namespace zu
