// File buffers and windows: emptying the active file buffer, the switch
// between two file buffers in the one text area, the window layouts and the
// Window and File Other commands.
//
// The text area holds, from its start: the two texts (the active one with
// the gap, the parked one compacted as CR, LF, its bytes, its end mark, below
// or above the active one), then the block buffer at the top. A switch moves
// only the bytes between the two cursors, and carries the single gap over to
// the text that becomes active.
#include "screen/windows.h"

#include <utility>

#include "editor.h"
#include "files/load.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "search/jump.h"
#include "text/cursor.h"
#include "text/gap_buffer.h"

namespace zu {

namespace {

constexpr int kOneWindowTop = 3;
constexpr int kOneWindowHeight = 22;
constexpr int kUpperWindowHeight = 10;
constexpr int kLowerWindowTop = 14;
constexpr int kLowerWindowHeight = 11;

bool parkedBelow(const Editor& ed) { return ed.windows.parkedStart == ed.textAreaStart; }

// Opening the second file buffer: the active text closes up at the bottom of
// the text area and a new, empty text takes the gap above it.
void openSecondText(Editor& ed, int32_t gap) {
  GapBuffer& t = ed.text;
  const HugePtr blockStart = ed.block.blockStart;
  hugeMove(ed, t.gapEnd, t.gapStart, blockStart - t.gapEnd);
  t.textBase = blockStart - gap + 1;
  t.textEnd = blockStart - 1;
  clearFileBuffer(ed);
  ed.windows.parkedStart = ed.textAreaStart;
  ed.active.name.fill(0);
  // The empty buffer holds nothing to save, whatever the first one held.
  ed.active.modified = false;
  ed.windows.bufferCount = 2;
}

// The parked text (cursor k bytes after its CR) becomes the active one; the
// active text is compacted in its place.
void swapTexts(Editor& ed, int32_t k, int32_t gap) {
  GapBuffer& t = ed.text;
  HugePtr& parked = ed.windows.parkedStart;
  const HugePtr area = ed.textAreaStart;
  if (!parkedBelow(ed)) {
    // The active text after its cursor and the parked text up to its cursor
    // go down over the gap.
    hugeMove(ed, t.gapEnd, t.gapStart, (parked - t.gapEnd) + k);
    t.textBase = parked - gap + 1;
    t.textEnd = ed.block.blockStart - 1;
    t.gapStart = t.textBase - 1 + k;
    t.gapEnd = parked + k;
    parked = area;
  } else {
    // The parked text after its cursor and the active text up to its cursor
    // go up over the gap.
    const HugePtr oldTextBase = t.textBase;
    const HugePtr newGapStart = area + k;
    const HugePtr newGapEnd = newGapStart + gap;
    hugeMove(ed, newGapStart, newGapEnd, t.gapStart - newGapStart);
    t.gapStart = newGapStart;
    t.gapEnd = newGapEnd;
    t.textEnd = oldTextBase - 2 + gap;
    t.textBase = area + 1;
    parked = t.textEnd + 1;
  }
}

// The active text is given up; the parked one (cursor k bytes after its CR)
// becomes active with all the free space as its gap.
void dropActiveText(Editor& ed, int32_t k) {
  GapBuffer& t = ed.text;
  const HugePtr area = ed.textAreaStart;
  const HugePtr blockStart = ed.block.blockStart;
  const HugePtr parked = ed.windows.parkedStart;
  if (!parkedBelow(ed)) {
    hugeMove(ed, parked, area, k);
    t.gapStart = area + k;
    t.gapEnd = parked + k;
  } else {
    const HugePtr oldTextBase = t.textBase;
    t.gapStart = area + k;
    const int32_t n = (oldTextBase - 1) - t.gapStart;  // the kept text after its cursor, end mark included
    t.gapEnd = blockStart - n;
    hugeMove(ed, t.gapStart, t.gapEnd, n);
  }
  t.textBase = area + 1;
  t.textEnd = blockStart - 1;
  ed.windows.bufferCount = 1;
}

void setWindow(Editor& ed, int mode, int top, int height) {
  WindowState& w = ed.windows;
  w.windowMode = mode;
  w.windowTop = top;
  w.windowHeight = height;
}

}  // namespace

void clearFileBuffer(Editor& ed) {
  GapBuffer& t = ed.text;
  // The sentinel line end before the text lets every backward scan stop at line 1.
  ed.memory[(t.textBase - 1).at] = kCR;
  ed.memory[t.textBase.at] = kLF;
  t.gapStart = t.textBase + 1;
  t.gapEnd = t.textEnd;
  ed.memory[t.textEnd.at] = kEndMark;
  t.freeCount = gapSize(ed);
  t.lineEndsKnown = true;
  t.lineEnds = 0;

  FileBufferState& a = ed.active;
  a.lineNumber = 1;
  a.markerOffset = 1;
  a.cursorRow = 0;
  t.cursorColumn = 0;

  a.textForm = TextForm::Unix;
  a.endMarkOnDisc = false;
  a.settings = Settings{};
  fillFixedTabTable(ed);
}

void switchFileBuffer(Editor& ed, SwitchMode mode) {
  WindowState& w = ed.windows;
  GapBuffer& t = ed.text;
  if (mode == SwitchMode::Drop && w.bufferCount != 2) {
    beep(ed);
    return;
  }
  const int32_t gap = gapSize(ed);
  const bool two = w.bufferCount == 2;
  t.lineEndsKnown = false;  // the count was the other text's
  // The records are exchanged through one temporary.
  const FileBuffer parked = w.saveArea;
  w.saveArea.cursorOffset = t.gapStart - (t.textBase - 1);
  w.saveArea.state = ed.active;
  if (two) ed.active = parked.state;
  const int32_t k = parked.cursorOffset;

  if (!two) {
    openSecondText(ed, gap);
  } else if (mode == SwitchMode::Swap) {
    swapTexts(ed, k, gap);
  } else {
    dropActiveText(ed, k);
  }
  t.freeCount = gapSize(ed);
  computeColumn(ed);
  if (mode == SwitchMode::Drop) {
    // The remaining file buffer is at the same place in both windows.
    w.otherWindowLine = ed.active.lineNumber;
    w.otherWindowRow = ed.active.cursorRow;
    w.otherWindowColumn = t.cursorColumn;
  }
  clampCursorRow(ed);
}

void clampCursorRow(Editor& ed) {
  FileBufferState& a = ed.active;
  int32_t height = ed.windows.windowHeight;
  if (a.cursorRow >= height - 1) a.cursorRow = height - 2;
  if (a.cursorRow < 0) a.cursorRow = 0;
  if (a.cursorRow >= a.lineNumber) a.cursorRow = a.lineNumber - 1;
  ed.text.cursorColumn = computeColumn(ed);
}

void exchangeWindowPositions(Editor& ed) {
  WindowState& w = ed.windows;
  FileBufferState& a = ed.active;
  const int32_t line = w.otherWindowLine;
  w.otherWindowLine = a.lineNumber;
  std::swap(a.cursorRow, w.otherWindowRow);
  const int32_t column = w.otherWindowColumn;
  w.otherWindowColumn = ed.text.cursorColumn;
  jumpToLine(ed, line);
  moveLineBackward(ed, 0);  // the line start, also when the line was the cursor's
  goToColumn(ed, column);
}

void drawSeparator(Editor& ed) {
  for (int column = 0; column < kScreenCols; ++column) writeCell(ed, column, kSeparatorRow, '@', '-');
}

bool bothWindowsShowThisBuffer(Editor& ed) { return ed.windows.windowMode != 0 && ed.windows.bufferCount == 1; }

CommandResult windowCommand(Editor& ed, WindowChoice choice) {
  WindowState& w = ed.windows;
  switch (choice) {
    case WindowChoice::One:
      if (w.windowMode != 0) setWindow(ed, 0, kOneWindowTop, kOneWindowHeight);
      break;
    case WindowChoice::Two:
      drawSeparator(ed);
      if (w.windowMode == 0) {
        setWindow(ed, 1, kOneWindowTop, kUpperWindowHeight);
        w.otherWindowLine = ed.active.lineNumber;
        clampCursorRow(ed);
        w.otherWindowRow = ed.active.cursorRow;
        w.otherWindowColumn = 0;
        windowCommand(ed, WindowChoice::Other);
        // With two file buffers the lower window shows the parked one; with
        // one, the menu's closing refresh draws it.
        if (w.bufferCount == 2) {
          ed.render.windowRedraw = true;
          screenUpdate(ed);
        }
        windowCommand(ed, WindowChoice::Other);
      }
      break;
    case WindowChoice::Other:
      if (w.windowMode == 0) break;
      if (w.windowMode == 1) {
        setWindow(ed, 2, kLowerWindowTop, kLowerWindowHeight);
      } else {
        setWindow(ed, 1, kOneWindowTop, kUpperWindowHeight);
      }
      if (w.bufferCount == 2) {
        switchFileBuffer(ed, SwitchMode::Swap);
      } else {
        exchangeWindowPositions(ed);
      }
      break;
  }
  clampCursorRow(ed);
  return kDone;
}

CommandResult otherCommand(Editor& ed) {
  WindowState& w = ed.windows;
  if (w.bufferCount == 2) {
    if (w.windowMode != 0) return windowCommand(ed, WindowChoice::Other);
    switchFileBuffer(ed, SwitchMode::Swap);
    return kDone;
  }
  // The new file buffer's CR, LF and end mark come out of the gap.
  if (guardedFree(ed) < 5) {
    reportInsufficientMemory(ed);
    return kDone | kFailed;
  }
  const bool twoWindows = w.windowMode != 0;
  const int32_t line = ed.active.lineNumber;
  const int32_t column = ed.text.cursorColumn;
  const int32_t row = ed.active.cursorRow;
  // The first file buffer is parked at the other window's position; the new
  // one appears in the active window.
  if (twoWindows) exchangeWindowPositions(ed);
  switchFileBuffer(ed, SwitchMode::Swap);
  CommandResult result = loadFile(ed, LoadMode::Edit);
  if (ed.files.loadDone) return result;
  // Cancelled or failed: the empty file buffer goes, the first comes back
  // with both windows where they were.
  switchFileBuffer(ed, SwitchMode::Drop);
  if (twoWindows) {
    w.otherWindowLine = line;
    w.otherWindowColumn = column;
    w.otherWindowRow = row;
    exchangeWindowPositions(ed);
    clampCursorRow(ed);
  }
  ed.render.windowRedraw = true;
  return result;
}

}  // namespace zu
