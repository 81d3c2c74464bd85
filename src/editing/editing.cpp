// Character and line editing from the keyboard: typing in insert and replace
// mode, Tab, Enter, Del, Backspace, Shift+End, Shift+Del, Shift+Ins,
// Undelete and word wrap. Every change goes through the gap buffer; each
// check against freeCount is made before anything changes.
//
// Control bytes typed as characters (Ctrl+M, Ctrl+J) and lone CR or LF bytes
// from a file can bring a CR and an LF together at the cursor. Such a pair is
// a line end from that moment on: lineNumber counts it and the cursor is put
// after it, so the cursor never stands inside a line end.
#include "editing/editing.h"

#include "screen/status.h"
#include "screen/windows.h"
#include "state/editor.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "text/text_area.h"
#include "text/text_change.h"
#include "text/positions.h"
#include "text/undo.h"

namespace zu {

namespace {

// A line end now stands just before the cursor: the cursor is on the next
// line, at its start.
void stepOntoNewLine(Editor& ed) {
  if (ed.active.cursorRow < ed.windows.windowHeight - 2) ++ed.active.cursorRow;
  ++ed.active.lineNumber;
  ed.text.cursorColumn = 0;
  requestRedraw(ed, Redraw::Window);
}

// A CR and an LF already in the text now meet before the cursor and form a
// line end: count it as Enter would.
void countFormedLineEnd(Editor& ed) {
  applyTextChange(ed, {.at = cursorOffset(ed), .lineEnds = 1, .marker = MarkerRule::Keep, .redraw = Redraw::Window,
                       .lineEndsExact = true});
  stepOntoNewLine(ed);
}

// A CR before the cursor and an LF after it now form a line end: step over
// the LF. Returns true when it did.
bool settleLineEndAtCursor(Editor& ed) {
  if (ed.text.gapStart == ed.text.textBase + 1) return false;
  if (byteBeforeCursor(ed) != kCR || byteAfterCursor(ed) != kLF) return false;
  moveRightOneByte(ed);
  countFormedLineEnd(ed);
  return true;
}

// After byte b went in just before the cursor: did it complete a line end?
bool settleTypedByte(Editor& ed, uint8_t b) {
  if (b == kLF && byteTwoBeforeCursor(ed) == kCR) {
    countFormedLineEnd(ed);
    return true;
  }
  if (b == kCR) return settleLineEndAtCursor(ed);
  return false;
}

// One byte in before the cursor with the marker kept in step; refused (with
// the memory report) when the gap is too small.
bool insertWithMarker(Editor& ed, uint8_t b) {
  if (!roomFor(ed, 3)) {
    reportInsufficientMemory(ed);
    return false;
  }
  const int32_t at = cursorOffset(ed);
  insertBeforeCursor(ed, b);
  // The byte alone makes no line end: one it completes with a neighbour is
  // counted as formed (settleTypedByte), and the cursor never parts a pair.
  applyTextChange(ed, {.at = at, .inserted = 1, .lineEndsExact = true});
  return true;
}

// Enter in insert mode; false when refused for lack of memory.
bool insertLineEnd(Editor& ed) {
  if (!roomFor(ed, 5)) {
    reportInsufficientMemory(ed);
    return false;
  }
  const int32_t at = cursorOffset(ed);
  insertBeforeCursor(ed, kCR);
  insertBeforeCursor(ed, kLF);
  applyTextChange(ed, {.at = at, .inserted = 2, .lineEnds = 1, .redraw = Redraw::Window, .lineEndsExact = true});
  stepOntoNewLine(ed);
  if (ed.active.settings.wordWrap) indentToLeftMargin(ed);
  return true;
}

// Enter for a Tab past the last stop: false when it gave the memory report,
// for the line end or for the indentation word wrap adds to it.
bool tabLineEnd(Editor& ed) {
  if (!insertLineEnd(ed)) return false;
  const Settings& s = ed.active.settings;
  return !(s.wordWrap && ed.text.cursorColumn < s.leftMargin);
}

// The Tab byte, or that many blanks; stops at the first refusal.
void insertTab(Editor& ed, int32_t blanks) {
  if (ed.active.settings.useTabs) {
    insertWithMarker(ed, kTab);
    return;
  }
  for (int32_t i = 0; i < blanks; ++i) {
    if (!insertWithMarker(ed, ' ')) return;
  }
}

void typeInsertTab(Editor& ed) {
  ed.active.modified = true;  // also when the Tab is refused
  int32_t t = tableTabStop(ed, ed.text.cursorColumn);
  if (t > ed.text.cursorColumn) {
    insertTab(ed, t - ed.text.cursorColumn);
  } else {
    // No stop right of the cursor: a new line, tabbed to its first stop.
    // The blanks reach the column a tab byte would, also when word wrap
    // has indented the new line.
    if (!tabLineEnd(ed)) {
      computeColumn(ed);
      return;
    }
    insertTab(ed, nextTabStop(ed, ed.text.cursorColumn) - ed.text.cursorColumn);
  }
  computeColumn(ed);
}

void typeReplaceTab(Editor& ed) {
  if (byteAfterCursor(ed) == kEndMark) {
    typeInsertTab(ed);
    return;
  }
  int32_t t = tableTabStop(ed, ed.text.cursorColumn);
  if (t > ed.text.cursorColumn) {
    while (ed.text.cursorColumn < t) {
      unsigned b = byteAfterCursor(ed);
      if (b == kTab) {
        moveRightOneByte(ed);
        ed.text.cursorColumn = t;
        return;
      }
      if (b == kEndMark || lineEndAfterCursor(ed)) {
        typeInsertTab(ed);
        return;
      }
      // A whole character at a time, by its columns; a stop inside a wide
      // character leaves the cursor after it, so Tab always moves on.
      const CharShape c = charAfterCursor(ed);
      for (int i = 0; i < c.bytes; ++i) moveRightOneByte(ed);
      ed.text.cursorColumn += c.columns;
    }
    return;
  }
  if (moveLineForward(ed, 1)) {
    // The last line: extend the text with a new line and tab on it.
    computeColumn(ed);
    if (tabLineEnd(ed)) typeInsertTab(ed);
    return;
  }
  if (ed.active.cursorRow < ed.windows.windowHeight - 2) ++ed.active.cursorRow;
  ed.text.cursorColumn = 0;
  ++ed.active.lineNumber;
  if (t > 0) typeReplaceTab(ed);
}

}  // namespace

void typeInsert(Editor& ed, uint8_t byte) {
  if (byte == kEndMark) return;  // the text never holds the end mark
  if (byte == kTab) {
    typeInsertTab(ed);
    return;
  }
  ed.active.modified = true;  // also when the byte is refused
  const int32_t column = ed.text.cursorColumn;
  const uint32_t from = ed.text.gapStart.at;
  if (!insertWithMarker(ed, byte)) return;
  if (settleTypedByte(ed, byte)) return;
  // A byte typed in UTF-8 text may join the bytes beside it into one character.
  settleCharAtCursor(ed);
  // A byte of a sequence may have changed the columns of the one before it.
  if (byte < 0x80 || !ed.utf8) {
    columnAfterMove(ed, from, column);
  } else {
    computeColumn(ed);
  }
  if (ed.active.settings.wordWrap && ed.text.cursorColumn > ed.active.settings.rightMargin + 1) {
    wordWrapStep(ed);
    computeColumn(ed);
  }
}

void typeReplace(Editor& ed, uint8_t byte) {
  if (byte == kEndMark) return;
  if (byte == kTab) {
    typeReplaceTab(ed);
    return;
  }
  // At the end of a line replace mode extends it.
  if (byteAfterCursor(ed) == kEndMark || lineEndAfterCursor(ed)) {
    typeInsert(ed, byte);
    return;
  }
  // The whole character under the cursor goes.
  const int32_t covered = charAfterCursor(ed).bytes;
  const int32_t at = cursorOffset(ed);
  noteRemovedBytes(ed, &byteAt(ed, ed.text.gapEnd), covered);
  byteAt(ed, ed.text.gapStart) = byte;
  advanceGapStart(ed);
  for (int32_t i = 0; i < covered; ++i) advanceGapEnd(ed);
  applyTextChange(ed, {.at = at, .removed = covered, .inserted = 1, .marker = MarkerRule::Replace});
  if (settleTypedByte(ed, byte)) return;
  settleCharAtCursor(ed);
  computeColumn(ed);
  if (ed.active.settings.wordWrap && ed.text.cursorColumn > ed.active.settings.rightMargin + 1)
    wordWrapStep(ed);
}

void typeInsertChar(Editor& ed, const uint8_t* bytes, int32_t count) {
  if (count == 1) {
    typeInsert(ed, bytes[0]);
    return;
  }
  ed.active.modified = true;  // also when the character is refused
  if (!roomFor(ed, count + 2)) {
    reportInsufficientMemory(ed);
    return;
  }
  const int32_t at = cursorOffset(ed);
  for (int32_t i = 0; i < count; ++i) {
    byteAt(ed, ed.text.gapStart) = bytes[i];
    advanceGapStart(ed);
  }
  applyTextChange(ed, {.at = at, .inserted = count});
  computeColumn(ed);
  if (ed.active.settings.wordWrap && ed.text.cursorColumn > ed.active.settings.rightMargin + 1) {
    wordWrapStep(ed);
    computeColumn(ed);
  }
}

void typeReplaceChar(Editor& ed, const uint8_t* bytes, int32_t count) {
  if (count == 1) {
    typeReplace(ed, bytes[0]);
    return;
  }
  if (byteAfterCursor(ed) == kEndMark || lineEndAfterCursor(ed)) {
    typeInsertChar(ed, bytes, count);
    return;
  }
  const int32_t covered = charAfterCursor(ed).bytes;
  ed.active.modified = true;
  if (count > covered && !roomFor(ed, count - covered + 2)) {
    reportInsufficientMemory(ed);
    return;
  }
  const int32_t at = cursorOffset(ed);
  noteRemovedBytes(ed, &byteAt(ed, ed.text.gapEnd), covered);
  for (int32_t i = 0; i < covered; ++i) advanceGapEnd(ed);
  for (int32_t i = 0; i < count; ++i) {
    byteAt(ed, ed.text.gapStart) = bytes[i];
    advanceGapStart(ed);
  }
  applyTextChange(ed, {.at = at, .removed = covered, .inserted = count, .marker = MarkerRule::Replace});
  computeColumn(ed);
  if (ed.active.settings.wordWrap && ed.text.cursorColumn > ed.active.settings.rightMargin + 1) {
    wordWrapStep(ed);
    computeColumn(ed);
  }
}

void wordWrapStep(Editor& ed) {
  unsigned last = byteBeforeCursor(ed);
  if (last == ' ' || last == kTab) return;
  // Back to the start of the word being typed.
  int32_t n = 0;
  for (;;) {
    unsigned b = byteBeforeCursor(ed);
    if (b == ' ' || b == kTab) break;
    if (b == kLF && byteTwoBeforeCursor(ed) == kCR) break;
    moveLeftOneByte(ed);
    ++n;
  }
  auto backToWordEnd = [&ed, n] {
    for (int32_t i = 0; i < n; ++i) moveRightOneByte(ed);
    computeColumn(ed);
  };
  if (computeColumn(ed) <= ed.active.settings.leftMargin) {
    backToWordEnd();  // a word that starts at the margin cannot move
    return;
  }
  // The blanks before the word go. They stay in the gap untouched, so a
  // refused line end can take them back exactly.
  int32_t markerBefore = ed.active.markerOffset;
  int32_t blanks = 0;
  for (unsigned b = byteBeforeCursor(ed); b == ' ' || b == kTab; b = byteBeforeCursor(ed)) {
    retreatGapStart(ed);
    noteRemovedBytes(ed, &byteAt(ed, ed.text.gapStart), 1);
    applyTextChange(ed, {.at = cursorOffset(ed), .removed = 1});
    ++blanks;
  }
  if (!insertLineEnd(ed)) {
    const int32_t at = cursorOffset(ed);
    ed.text.gapStart += blanks;
    applyTextChange(ed, {.at = at, .inserted = blanks, .marker = MarkerRule::Keep});
    ed.active.markerOffset = markerBefore;
    backToWordEnd();
    return;
  }
  indentToLeftMargin(ed);
  backToWordEnd();
}

void indentToLeftMargin(Editor& ed) {
  while (ed.text.cursorColumn < ed.active.settings.leftMargin) {
    if (!insertWithMarker(ed, ' ')) return;
    ++ed.text.cursorColumn;
  }
}

void newLineInsert(Editor& ed) { insertLineEnd(ed); }

void newLineReplace(Editor& ed) {
  if (byteAfterCursor(ed) == kEndMark) {
    newLineInsert(ed);
    return;
  }
  while (byteAfterCursor(ed) != kEndMark && !lineEndAfterCursor(ed)) moveRightOneByte(ed);
  if (lineEndAfterCursor(ed)) {
    moveRight(ed);
    goToColumn(ed, ed.active.settings.leftMargin);
    return;
  }
  // The last line: Enter adds a new one.
  if (!insertLineEnd(ed)) computeColumn(ed);
}

void deleteChar(Editor& ed) {
  if (byteAfterCursor(ed) == kEndMark) return;
  const int32_t at = cursorOffset(ed);
  if (lineEndAfterCursor(ed)) {
    noteRemovedBytes(ed, &byteAt(ed, ed.text.gapEnd), 2);
    advanceGapEnd(ed);
    advanceGapEnd(ed);
    applyTextChange(ed, {.at = at, .removed = 2, .lineEnds = -1, .redraw = Redraw::Window});
  } else {
    const int32_t bytes = charAfterCursor(ed).bytes;
    noteRemovedBytes(ed, &byteAt(ed, ed.text.gapEnd), bytes);
    for (int32_t i = 0; i < bytes; ++i) advanceGapEnd(ed);
    applyTextChange(ed, {.at = at, .removed = bytes});
  }
  settleLineEndAtCursor(ed);
  settleCharAtCursor(ed);
}

void backspace(Editor& ed) {
  if (moveLeft(ed) == 0) deleteChar(ed);
}

void deleteToLineEnd(Editor& ed) {
  EditState& e = ed.edit;
  e.undeleteCount = 0;
  int32_t removed = 0;
  while (byteAfterCursor(ed) != kEndMark && !lineEndAfterCursor(ed)) {
    uint8_t b = static_cast<uint8_t>(byteAfterCursor(ed));
    advanceGapEnd(ed);
    if (e.undeleteCount < 497) e.deletedLine[static_cast<size_t>(e.undeleteCount++)] = b;
    ++removed;
  }
  // The removed bytes still lie below gapEnd. An empty rest of line still
  // counts as an edit.
  noteRemovedBytes(ed, &byteAt(ed, ed.text.gapEnd - removed), removed);
  applyTextChange(ed, {.at = cursorOffset(ed), .removed = removed});
}

void deleteLine(Editor& ed) {
  moveLineBackward(ed, 0);
  deleteToLineEnd(ed);
  if (byteAfterCursor(ed) == kCR) {
    deleteChar(ed);
    EditState& e = ed.edit;
    e.deletedLine[static_cast<size_t>(e.undeleteCount++)] = kCR;
    e.deletedLine[static_cast<size_t>(e.undeleteCount++)] = kLF;
  }
  ed.text.cursorColumn = 0;
}

void openLine(Editor& ed) {
  ed.active.modified = true;  // also when refused
  if (!roomFor(ed, 4)) {
    reportInsufficientMemory(ed);
    return;
  }
  moveLineBackward(ed, 0);
  retreatGapEnd(ed);
  byteAt(ed, ed.text.gapEnd) = kLF;
  retreatGapEnd(ed);
  byteAt(ed, ed.text.gapEnd) = kCR;
  applyTextChange(ed, {.at = cursorOffset(ed), .inserted = 2, .lineEnds = 1, .otherLine = OtherLineRule::WhenAtOrBelow});
  ed.text.cursorColumn = 0;
}

CommandResult undelete(Editor& ed) {
  EditState& e = ed.edit;
  int32_t count = e.undeleteCount;
  if (!roomFor(ed, count + 2)) {
    reportInsufficientMemory(ed);
    return kDone | kFailed;
  }
  for (int32_t i = count - 1; i >= 0; --i) {
    retreatGapEnd(ed);
    byteAt(ed, ed.text.gapEnd) = e.deletedLine[static_cast<size_t>(i)];
  }
  // Line ends among the inserted bytes, and those they form with the bytes
  // on either side.
  const uint8_t* m = ed.memory.data();
  const uint32_t first = ed.text.gapEnd.at;
  int32_t lineEnds = countLineEndsIn(m + first, count);  // the last one may pair with the byte after
  if (count > 0 && ed.text.gapStart != ed.text.textBase + 1 && m[ed.text.gapStart.at - 1] == kCR &&
      m[first] == kLF)
    ++lineEnds;
  applyTextChange(ed, {.at = cursorOffset(ed), .inserted = count, .lineEnds = lineEnds,
                       .otherLine = OtherLineRule::WhenAtOrBelow});
  // A held LF that lands right after a CR: step over the new line end,
  // already counted for the other window above.
  if (ed.text.gapStart != ed.text.textBase + 1 && byteBeforeCursor(ed) == kCR && byteAfterCursor(ed) == kLF) {
    moveRightOneByte(ed);
    stepOntoNewLine(ed);
  }
  computeColumn(ed);
  return kDone;
}

void toggleInsertMode(Editor& ed) {
  ed.edit.insertMode = !ed.edit.insertMode;
  drawModeIndicator(ed);
}

}  // namespace zu
