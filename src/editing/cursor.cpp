// The cursor movement commands: moving the cursor moves bytes across the gap
// and keeps lineNumber, cursorRow and cursorColumn true. None changes the
// text; the renderer sees the move from those three values.
#include "editing/cursor.h"

#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "platform/host.h"
#include "text/positions.h"
#include "text/text_change.h"

namespace zu {

namespace {

// The cursor went down across a line end: the window keeps the cursor off
// its last row by scrolling.
void crossedLineEndDown(Editor& ed) {
  ++ed.active.lineNumber;
  if (ed.active.cursorRow < ed.windows.windowHeight - 2) ++ed.active.cursorRow;
  ed.text.cursorColumn = 0;
}

// One step left over a byte or a whole line end, without the column.
// Returns 1 at the start of the text.
int stepLeft(Editor& ed) {
  if (ed.text.gapStart == ed.text.textBase + 1) return 1;
  for (int32_t n = charBytesBeforeCursor(ed); n > 1; --n) moveLeftOneByte(ed);
  moveLeftOneByte(ed);
  if (byteAfterCursor(ed) == kLF && byteBeforeCursor(ed) == kCR) {
    moveLeftOneByte(ed);
    --ed.active.lineNumber;
    if (ed.active.cursorRow > 0) --ed.active.cursorRow;
  }
  return 0;
}

// One step right over a byte or a whole line end. Returns 1 before the end
// mark, 2 when it crossed a line end (the column is then 0), else 0.
int stepRight(Editor& ed) {
  unsigned b = byteAfterCursor(ed);
  if (b == kEndMark) return 1;
  if (b >= 0x80 && ed.utf8) {
    for (int32_t n = charAfterCursor(ed).bytes; n > 0; --n) moveRightOneByte(ed);
    return 0;
  }
  moveRightOneByte(ed);
  if (b == kLF && byteTwoBeforeCursor(ed) == kCR) {
    crossedLineEndDown(ed);
    return 2;
  }
  if (b == kCR && byteAfterCursor(ed) == kLF) {
    moveRightOneByte(ed);
    crossedLineEndDown(ed);
    return 2;
  }
  return 0;
}

bool isWordGapBefore(unsigned b) { return b == ' ' || b == kTab || b == kLF; }
bool isWordGapAfter(unsigned b) { return b == ' ' || b == kTab || b == kCR; }

}  // namespace

// The column of one step follows from the column before it, so that a step
// on a long line costs no more than on a short one.
int moveLeft(Editor& ed) {
  const int32_t column = ed.text.cursorColumn;
  const int32_t line = ed.active.lineNumber;
  if (stepLeft(ed)) return 1;
  if (ed.active.lineNumber != line) {
    computeColumn(ed);
  } else {
    columnBeforeChar(ed, column);
  }
  return 0;
}

int moveRight(Editor& ed) {
  const int32_t column = ed.text.cursorColumn;
  const uint32_t from = ed.text.gapStart.at;
  int r = stepRight(ed);
  if (r == 1) return 1;
  if (r == 0) columnAfterMove(ed, from, column);
  return 0;
}

// The column is computed once at the end: the steps in between need none.
void wordLeft(Editor& ed) {
  while (isWordGapBefore(byteBeforeCursor(ed))) {
    if (stepLeft(ed)) {
      computeColumn(ed);
      return;
    }
  }
  // The sentinel's LF ends this loop at the start of the text.
  while (!isWordGapBefore(byteBeforeCursor(ed))) stepLeft(ed);
  computeColumn(ed);
}

void wordRight(Editor& ed) {
  bool atEnd = false;
  while (!isWordGapAfter(byteAfterCursor(ed))) {
    if (stepRight(ed) == 1) {
      atEnd = true;
      break;
    }
  }
  if (!atEnd) {
    while (isWordGapAfter(byteAfterCursor(ed))) {
      if (stepRight(ed) == 1) break;
    }
  }
  computeColumn(ed);
}

void toLineStart(Editor& ed) {
  moveLineBackward(ed, 0);
  computeColumn(ed);
}

void toLineEnd(Editor& ed) {
  moveLineForward(ed, 0);
  computeColumn(ed);
}

void lineUp(Editor& ed) {
  ed.text.keepDesiredColumn = true;
  if (ed.active.lineNumber <= 1) return;
  moveLineBackward(ed, 1);
  moveLineBackward(ed, 0);
  goToColumn(ed, ed.active.desiredColumn);
  if (ed.active.cursorRow > 0) --ed.active.cursorRow;
  --ed.active.lineNumber;
}

void pageUp(Editor& ed) {
  int height = ed.windows.windowHeight;
  int32_t page = height < 10 ? height - 2 : height - 5;
  ed.text.keepDesiredColumn = true;
  if (ed.active.lineNumber <= 1) return;
  int32_t count;
  if (ed.active.lineNumber > page) {
    count = page;
    ++ed.active.cursorRow;
  } else {
    count = ed.active.lineNumber - 1;
    ed.active.cursorRow = 1;
  }
  // Whole lines are passed with one backward scan each; only the last one
  // aims at desiredColumn.
  for (; count > 1; --count) {
    moveLineBackward(ed, 1);
    --ed.active.lineNumber;
  }
  lineUp(ed);
  if (ed.active.cursorRow > ed.active.lineNumber - 1) ed.active.cursorRow = ed.active.lineNumber - 1;
}

void pageDown(Editor& ed) {
  int height = ed.windows.windowHeight;
  int32_t count = height < 10 ? height - 3 : height - 6;
  ed.text.keepDesiredColumn = true;
  bool allMoved = true;
  for (int32_t i = 0; i < count; ++i) {
    if (moveLineForward(ed, 1)) {
      allMoved = false;
      break;
    }
    ++ed.active.lineNumber;
  }
  if (allMoved) {
    --ed.active.cursorRow;
    if (lineDown(ed)) goToColumn(ed, ed.active.desiredColumn);
  }
  computeColumn(ed);
}

void toTextStart(Editor& ed) {
  GapBuffer& t = ed.text;
  int32_t n = (t.gapStart - t.textBase) - 1;
  hugeMove(ed, t.textBase + 1, t.gapEnd - n, n);
  t.gapStart = t.textBase + 1;
  t.gapEnd -= n;
  ed.active.lineNumber = 1;
  ed.active.cursorRow = 0;
  t.cursorColumn = 0;
}

CommandResult toTextEnd(Editor& ed) {
  GapBuffer& t = ed.text;
  int32_t rest = t.textEnd - t.gapEnd;
  bool wait = rest > 50000;
  if (wait) {
    showWait(ed);
    clearRow(ed, kMessageRow);
  }
  // The same result as moving line by line: the line ends of the whole text
  // where they are known, else one pass counts those after the cursor while
  // it carries the whole rest across.
  if (t.lineEndsKnown) {
    hugeMove(ed, t.gapEnd, t.gapStart, rest);
    ed.active.lineNumber = t.lineEnds + 1;
  } else {
    ed.active.lineNumber += hugeMoveCountingLineEnds(ed, t.gapEnd, t.gapStart, rest);
    t.lineEnds = ed.active.lineNumber - 1;
    t.lineEndsKnown = true;
  }
  t.gapStart += rest;
  t.gapEnd += rest;
  computeColumn(ed);
  int32_t half = ed.windows.windowHeight / 2;
  ed.active.cursorRow = ed.active.lineNumber > half ? half : ed.active.lineNumber - 1;
  if (wait) {
    drawTitleLine(ed);
    drawFileLine(ed);
  }
  return kDone;
}

namespace {

// True when the text after the gap holds `count` line ends: then the lines
// a window at the end of the text shows, and the start of the first of
// them, all lie after the gap.
bool lineEndsAfterGap(Editor& ed, int32_t count) {
  const uint8_t* m = ed.memory.data();
  const uint32_t low = ed.text.gapEnd.at;
  int32_t found = 0;
  for (uint32_t p = ed.text.textEnd.at; found < count && p >= low + 2; --p) {
    if (m[p - 1] == kLF && m[p - 2] == kCR) {
      ++found;
      --p;
    }
  }
  return found >= count;
}

// True when the text before the gap holds `count` line ends: then the lines
// a window at the start of the text shows all lie before the gap.
bool lineEndsBeforeGap(Editor& ed, int32_t count) {
  const uint8_t* m = ed.memory.data();
  const uint32_t high = ed.text.gapStart.at;
  int32_t found = 0;
  for (uint32_t p = ed.text.textBase.at + 2; found < count && p < high; ++p) {
    if (m[p] == kLF && m[p - 1] == kCR) ++found;
  }
  return found >= count;
}

}  // namespace

void drawThroughEmptyGap(Editor& ed, HugePtr at) {
  GapBuffer& t = ed.text;
  const HugePtr gapStart = t.gapStart;
  const HugePtr gapEnd = t.gapEnd;
  t.gapStart = at;
  t.gapEnd = at;
  computeColumn(ed);
  requestRedraw(ed, Redraw::Window);
  screenUpdate(ed);
  ed.render.redraw = Redraw::None;  // drawn already: the turn's update need not draw it again
  t.gapStart = gapStart;
  t.gapEnd = gapEnd;
}

void endKey(Editor& ed) {
  GapBuffer& t = ed.text;
  FileBufferState& a = ed.active;
  const int32_t rest = t.textEnd - t.gapEnd;
  if (rest <= kShowBeforeMoving || !t.lineEndsKnown) {
    toTextEnd(ed);
    return;
  }
  const int32_t lineNumber = t.lineEnds + 1;
  const int32_t half = ed.windows.windowHeight / 2;
  const int32_t cursorRow = lineNumber > half ? half : lineNumber - 1;
  if (!lineEndsAfterGap(ed, cursorRow + 1)) {
    toTextEnd(ed);
    return;
  }
  // What toTextEnd does, in an order that lets the screen go first: the
  // window is drawn through a view of the text with an empty gap at its end
  // (every byte that drawing reads lies after the real gap), shown, and then
  // the text is carried across.
  showWait(ed);
  clearRow(ed, kMessageRow);
  a.lineNumber = lineNumber;
  a.cursorRow = cursorRow;
  drawThroughEmptyGap(ed, t.textEnd);
  drawTitleLine(ed);
  drawFileLine(ed);
  drawPositionFields(ed);
  ed.host.showScreen();
  hugeMove(ed, t.gapEnd, t.gapStart, rest);
  t.gapStart += rest;
  t.gapEnd += rest;
}

void homeKey(Editor& ed) {
  GapBuffer& t = ed.text;
  FileBufferState& a = ed.active;
  const int32_t before = (t.gapStart - t.textBase) - 1;
  if (before <= kShowBeforeMoving || !lineEndsBeforeGap(ed, ed.windows.windowHeight + 1)) {
    toTextStart(ed);
    return;
  }
  // As endKey: the window is drawn through a view of the text with an empty
  // gap at its start (every byte that drawing reads lies before the real
  // gap), shown, and then the text is carried across.
  a.lineNumber = 1;
  a.cursorRow = 0;
  drawThroughEmptyGap(ed, t.textBase + 1);
  drawPositionFields(ed);
  ed.host.showScreen();
  toTextStart(ed);
}

void scrollTextUp(Editor& ed) {
  if (ed.active.cursorRow > 0) {
    --ed.active.cursorRow;
    return;
  }
  lineDown(ed);
  if (ed.active.cursorRow > 0) --ed.active.cursorRow;
}

void scrollTextDown(Editor& ed) {
  if (ed.active.lineNumber <= ed.active.cursorRow + 1) return;
  if (ed.active.cursorRow < ed.windows.windowHeight - 2) {
    ++ed.active.cursorRow;
    return;
  }
  lineUp(ed);
  ++ed.active.cursorRow;
}

}  // namespace zu
