// The two file buffers in the one text area.
//
// The text area holds, from its start: the two texts (the active one with
// the gap, the parked one compacted as CR, LF, its bytes, its end mark, below
// or above the active one), then the block buffer at the top. A switch moves
// only the bytes between the two cursors, and carries the single gap over to
// the text that becomes active.
#include "text/file_buffers.h"

#include <utility>

#include "state/editor.h"
#include "platform/host.h"
#include "text/gap_buffer.h"
#include "text/journal_record.h"
#include "text/positions.h"
#include "text/undo.h"

namespace zu {

namespace {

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

}  // namespace

void clearFileBuffer(Editor& ed) {
  GapBuffer& t = ed.text;
  forgetColumns(ed);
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
  a.diskStamp = FileStamp{};
  a.diskStampKnown = false;
  a.diskIncomplete = false;
  a.formerPlace.clear();
  a.settings = Settings{};
  fillFixedTabTable(ed);
  startNewHistory(ed);
}

void switchFileBuffer(Editor& ed, SwitchMode mode) {
  WindowState& w = ed.windows;
  GapBuffer& t = ed.text;
  if (mode == SwitchMode::Drop && w.bufferCount != 2) return;  // nothing to give up for
  // A copy of the text that is due is taken while it is still the active one.
  if (ed.journals.active.copyDue && !ed.journals.active.failed) takeJournalCopy(ed);
  const int32_t gap = gapSize(ed);
  const bool two = w.bufferCount == 2;
  t.lineEndsKnown = false;  // the count was the other text's
  forgetColumns(ed);        // and so were the columns
  parkHistory(ed, mode == SwitchMode::Drop);
  // The records are exchanged through one temporary.
  const FileBuffer parked = w.saveArea;
  w.saveArea.cursorOffset = t.gapStart - (t.textBase - 1);
  w.saveArea.state = ed.active;
  if (two) ed.active = parked.state;
  const int32_t k = parked.cursorOffset;
  // Each text keeps its own journal; one given up (saved or abandoned) goes.
  JournalPair& journals = ed.journals;
  if (!two) {
    journals.parked = std::move(journals.active);
    journals.active = JournalState{};
  } else if (mode == SwitchMode::Swap) {
    std::swap(journals.active, journals.parked);
  } else {
    closeJournal(ed.host, journals.active, true);
    journals.active = std::move(journals.parked);
    journals.parked = JournalState{};
  }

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

bool bothWindowsShowThisBuffer(const Editor& ed) { return ed.windows.windowMode != 0 && ed.windows.bufferCount == 1; }

}  // namespace zu
