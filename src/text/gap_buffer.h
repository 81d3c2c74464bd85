// The gap buffer that holds the active file buffer's text: sentinel line end
// CR LF, text before the cursor, the gap (the cursor), text after the cursor,
// end mark 0x1A. Here are its layout, the one-byte steps, guarded insertions,
// line moves and scans, the column and tab stop rules.
#pragma once

#include <cstdint>
#include <string>

#include "state/huge_ptr.h"
#include "state/text.h"
#include "text/chars.h"

namespace zu {

struct Editor;

// The byte at a position.
uint8_t& byteAt(Editor& ed, HugePtr p);

// One-byte steps; they check nothing.
void advanceGapEnd(Editor& ed);
void retreatGapEnd(Editor& ed);
void advanceGapStart(Editor& ed);
void retreatGapStart(Editor& ed);
unsigned byteBeforeCursor(Editor& ed);
unsigned byteTwoBeforeCursor(Editor& ed);
unsigned byteAfterCursor(Editor& ed);  // the byte at gapEnd
// True when a CR LF line end starts right after the cursor.
bool lineEndAfterCursor(Editor& ed);

// The four recurring sequences.
void moveRightOneByte(Editor& ed);
void moveLeftOneByte(Editor& ed);

// The free bytes an insertion may count on: freeCount, but never more than
// the gap really holds, so a stale count cannot write over the text.
int32_t guardedFree(Editor& ed);

// Guarded insertion: refused unless freeCount > 2 (the caller shows the
// memory report). Return true when the byte went in; the caller reports the
// change to applyTextChange, which also lowers freeCount.
bool insertBeforeCursor(Editor& ed, uint8_t byte);
bool insertAfterCursor(Editor& ed, uint8_t byte);

// Line moves.
int moveLineForward(Editor& ed, int withLineEnd);  // 1 when the end mark came first
void moveLineBackward(Editor& ed, int withLineEnd);

// Scans and positions.
// Returns the sentinel's CR (0x0D) when no byte above 0x20 precedes.
uint8_t lastNonBlankBefore(Editor& ed, HugePtr position);
int isBlankLine(Editor& ed);
// The character after the cursor (at gapEnd) and the bytes of the one
// before it, as the text's character rules take them.
CharShape charAfterCursor(Editor& ed);
int32_t charBytesBeforeCursor(Editor& ed);
// The cursor's column, stored in cursorColumn: counted on from what the
// column trail knows of the cursor's line, which it then extends.
int32_t computeColumn(Editor& ed);
// computeColumn from a neighbour, without going back to the line start: the
// cursor moved forward on its line from `from`, where the column was
// `column` (a line end passed, or a long way: from the line start after all).
int32_t columnAfterMove(Editor& ed, uint32_t from, int32_t column);
// computeColumn after one step left over the character now after the cursor,
// the column having been `column` behind it.
int32_t columnBeforeChar(Editor& ed, int32_t column);
// The same counted from the start of the line, without storing it or
// touching the trail (for a cursor moved only for the count).
int32_t cursorDisplayColumn(Editor& ed);
// The column trail: a change of the text from offset `at` on keeps only the
// points before it; a new or another active text forgets everything.
void columnsChangedFrom(Editor& ed, int32_t at);
void forgetColumns(Editor& ed);
// Where a layout of the cursor's line may begin so as to show the columns
// from `left` on: the last point of it known to the trail whose column is at
// most `left` (its position and column), else the start of the line.
struct LinePoint {
  HugePtr at;
  int32_t column = 0;
};
LinePoint cursorLinePoint(Editor& ed, int32_t left);
// The column reached after the bytes [from, to) of memory, which hold no line
// end, when the first of them stands at `column`: tabs go to their stops,
// characters take their columns. `to` bounds every character.
int32_t columnAfter(Editor& ed, uint32_t from, uint32_t to, int32_t column);
int lineDown(Editor& ed);  // 0 moved, 1 on the last line
void locateTopLine(Editor& ed);     // uses ed.render.drawLine / drawRow
int locateBottomLine(Editor& ed);   // 1 when no line reaches the last row

// Tab stop rule. From this column on a tab takes one column.
constexpr int32_t kWideTabsEnd = 1 << 30;
int32_t tableTabStop(Editor& ed, int32_t column);
int32_t nextFixedTabStop(Editor& ed, int32_t column);
int32_t nextTabStop(Editor& ed, int32_t column);
// The TabTable of the active settings anew from their fixed interval.
void fillFixedTabTable(Editor& ed);

// Line ends (CR followed by LF) that begin among the count bytes from p; the
// byte p[count] is read too, so it must lie inside the block (the end mark
// does). Branch-free, so the compiler can vectorise it: the jump to the end
// of the text counts a whole text.
int32_t countLineEndsIn(const uint8_t* p, int32_t count);

// Moves count bytes, overlap-safe.
void hugeMove(Editor& ed, HugePtr source, HugePtr destination, int32_t count);
// hugeMove that also counts the CR LF pairs of the moved bytes (as
// countLineEndsIn on the source would), reading them once.
int32_t hugeMoveCountingLineEnds(Editor& ed, HugePtr source, HugePtr destination, int32_t count);

// Derived sizes.
int32_t cursorOffset(Editor& ed);   // difference(gapStart, textBase)
int32_t textLength(Editor& ed);     // CHARS
int32_t gapSize(Editor& ed);        // FREE

// The whole text (before and after the gap) as a string; for tests and saving checks.
std::string textContent(Editor& ed);

// Checks every invariant of the layout; returns an empty string when all
// hold, else a description of the first broken one. Tests run it after
// every operation.
std::string checkInvariants(Editor& ed);
// The part of it that concerns the whole text area: where the active text,
// the parked text (two file buffers) and the block buffer lie, and the
// parked text's own form, cursor, line number and marker.
std::string checkTextArea(Editor& ed);

}  // namespace zu
