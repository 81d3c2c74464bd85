// The block buffer at the top of the text area. Above the gap lie, in this
// order, the text after the cursor with its end mark, the parked text when
// it is the upper one, and the block buffer; a resize moves that stretch as
// one piece into or out of the gap.
#include "block/block_buffer.h"

#include <cstring>

#include "block/marker.h"
#include "state/editor.h"
#include "screen/status.h"
#include "screen/windows.h"
#include "search/jump.h"
#include "editing/editing.h"
#include "text/gap_buffer.h"
#include "text/text_area.h"
#include "text/text_change.h"
#include "text/undo.h"
#include "text/file_buffers.h"
#include "text/positions.h"

namespace zu {

namespace {

// Grows the block buffer by `growth` bytes (shrinks it when negative): the
// bytes from gapEnd up to stretchEnd (exclusive) move down by growth, so the
// room comes out of the gap or goes back to it.
void resizeBlockBuffer(Editor& ed, int32_t growth, HugePtr stretchEnd) {
  GapBuffer& t = ed.text;
  WindowState& w = ed.windows;
  hugeMove(ed, t.gapEnd, t.gapEnd - growth, stretchEnd - t.gapEnd);
  if (w.bufferCount == 2 && w.parkedStart > t.textBase) w.parkedStart -= growth;  // the upper parked text
  t.gapEnd -= growth;
  t.textEnd -= growth;
  ed.block.blockStart -= growth;
  // No text changed, only the free space both texts and the block share.
  t.freeCount -= growth;
}

// A lone CR before the cursor and an LF after it, brought together by a
// block command, now form a line end: the cursor steps over the LF, so that
// it never stands inside one. Returns true when it did.
bool settleLineEnd(Editor& ed) {
  if (ed.text.gapStart == ed.text.textBase + 1) return false;
  if (byteBeforeCursor(ed) != kCR || byteAfterCursor(ed) != kLF) return false;
  moveRightOneByte(ed);
  applyTextChange(ed, {.at = cursorOffset(ed), .lineEnds = 1, .marker = MarkerRule::Keep, .redraw = Redraw::Window});
  ++ed.active.lineNumber;
  ed.text.cursorColumn = 0;
  if (ed.active.cursorRow < ed.windows.windowHeight - 2) ++ed.active.cursorRow;
  return true;
}

void reportTooLong(Editor& ed, int32_t excess) {
  char number[12];
  formatSigned32(number, excess);
  char text[80];
  std::strcpy(text, "Marked text exceeds block buffer size by ");
  std::strcat(text, number);
  std::strcat(text, " characters.");
  showMessage(ed, text, MessageStay::UntilNextKey);
}

// Block Delete after the copy: the marked text goes, and the cursor and the
// marker stand where it began.
void removeMarkedText(Editor& ed, int32_t length) {
  FileBufferState& a = ed.active;
  const int32_t oldLine = a.lineNumber;
  jumpToMarker(ed, false);
  const int32_t at = cursorOffset(ed);
  noteRemovedBytes(ed, &byteAt(ed, ed.text.gapEnd), length);
  ed.text.gapEnd += length;
  applyTextChange(ed, {.at = at,
                       .removed = length,
                       .lineEnds = a.lineNumber - oldLine,
                       .marker = MarkerRule::ShiftAtOrAfter,
                       .otherLine = OtherLineRule::WhenBelow,
                       .redraw = Redraw::Window});
  // So do the bytes of a character, and the marker goes with the cursor.
  const int32_t cursor = cursorOffset(ed);
  if (!settleLineEnd(ed)) settleCharAtCursor(ed);
  if (cursorOffset(ed) != cursor) a.markerOffset = cursorOffset(ed);
  // The window must not start above line 1.
  if (a.cursorRow >= a.lineNumber) a.cursorRow = a.lineNumber - 1;
  computeColumn(ed);
}

}  // namespace

int32_t blockLength(Editor& ed) { return (ed.block.blockLast - ed.block.blockStart) + 1; }

CommandResult storeBlock(Editor& ed, StoreMode mode) {
  if (checkBlock(ed)) return kDone | kFailed;
  const int32_t length = cursorOffset(ed) - ed.active.markerOffset;
  const int32_t held = blockLength(ed);
  const bool append = mode == StoreMode::Append;
  // Copy and Delete give up the old content, so its bytes count as room.
  const int32_t given = append ? 0 : held;
  if (!roomFor(ed, int64_t{length} - given + 1)) {
    reportTooLong(ed, length - (guardedFree(ed) + given));
    return kDone | kFailed;
  }

  // Append moves the old content down with the texts; Copy and Delete leave
  // it where it is, to be overwritten.
  const int32_t growth = append ? length : length - held;
  const HugePtr stretchEnd = append ? ed.block.blockLast + 1 : ed.block.blockStart;
  resizeBlockBuffer(ed, growth, stretchEnd);
  hugeMove(ed, ed.text.textBase + ed.active.markerOffset, ed.block.blockLast + 1 - length, length);

  if (mode == StoreMode::Delete) removeMarkedText(ed, length);
  return kDone;
}

CommandResult insertBlock(Editor& ed) {
  GapBuffer& t = ed.text;
  const int32_t held = blockLength(ed);
  if (!roomFor(ed, held + 2)) {
    reportInsufficientMemory(ed);
    return kDone | kFailed;
  }
  const int32_t at = cursorOffset(ed);
  t.gapEnd -= held;
  hugeMove(ed, ed.block.blockStart, t.gapEnd, held);
  // The line ends matter only to another window on this text. A CR at the
  // end of the block meeting an LF after it counts too: the byte after the
  // inserted bytes is read, and it is text or the end mark.
  const int32_t lineEnds =
      held > 0 && bothWindowsShowThisBuffer(ed) ? countLineEndsIn(ed.memory.data() + t.gapEnd.at, held) : 0;
  applyTextChange(ed, {.at = at,
                       .inserted = held,
                       .lineEnds = lineEnds,
                       .marker = MarkerRule::ShiftAtOrAfter,
                       .otherLine = OtherLineRule::WhenAtOrBelow,
                       .redraw = Redraw::Window});
  if (!settleLineEnd(ed)) settleCharAtCursor(ed);
  return kDone;
}

}  // namespace zu
