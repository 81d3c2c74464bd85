// The window layouts and the Window menu.
#include "screen/windows.h"

#include <algorithm>

#include "platform/host.h"
#include "screen/render.h"
#include "screen/video.h"
#include "state/editor.h"
#include "text/file_buffers.h"
#include "text/gap_buffer.h"
#include "text/positions.h"
#include "text/text_change.h"

namespace zu {

namespace {

constexpr int kFirstWindowRow = 3;  // below the title, message and status lines

// The upper of two windows takes half the rows below the top three and the
// separator, rounded down; the lower one the rest.
int upperHeight(const Editor& ed) { return (ed.screen.rows - 4) / 2; }

// Mode 0 one window, 1 the upper of two, 2 the lower of two.
void setWindow(Editor& ed, int mode) {
  WindowState& w = ed.windows;
  const int rows = ed.screen.rows;
  w.windowMode = mode;
  if (mode == 0) {
    w.windowTop = kFirstWindowRow;
    w.windowHeight = rows - kFirstWindowRow;
  } else if (mode == 1) {
    w.windowTop = kFirstWindowRow;
    w.windowHeight = upperHeight(ed);
  } else {
    w.windowTop = separatorRow(ed) + 1;
    w.windowHeight = rows - w.windowTop;
  }
}

}  // namespace

int separatorRow(const Editor& ed) { return kFirstWindowRow + upperHeight(ed); }

void drawSeparator(Editor& ed) {
  const int row = separatorRow(ed);
  for (int column = 0; column < ed.screen.columns; ++column) writeCell(ed, column, row, '@', '-');
}

void layoutWindows(Editor& ed) { setWindow(ed, ed.windows.windowMode); }

int otherWindowHeight(const Editor& ed) {
  const int upper = upperHeight(ed);
  return ed.windows.windowMode == 1 ? ed.screen.rows - (kFirstWindowRow + upper + 1) : upper;
}

CommandResult windowCommand(Editor& ed, WindowChoice choice) {
  WindowState& w = ed.windows;
  switch (choice) {
    case WindowChoice::One:
      if (w.windowMode != 0) setWindow(ed, 0);
      break;
    case WindowChoice::Two:
      drawSeparator(ed);
      if (w.windowMode == 0) {
        setWindow(ed, 1);
        w.otherWindowLine = ed.active.lineNumber;
        clampCursorRow(ed);
        w.otherWindowRow = ed.active.cursorRow;
        w.otherWindowColumn = 0;
        windowCommand(ed, WindowChoice::Other);
        // With two file buffers the lower window shows the parked one; with
        // one, the menu's closing refresh draws it.
        if (w.bufferCount == 2) {
          requestRedraw(ed, Redraw::Window);
          screenUpdate(ed);
        }
        windowCommand(ed, WindowChoice::Other);
      }
      break;
    case WindowChoice::Other:
      if (w.windowMode == 0) break;
      if (w.windowMode == 1) {
        setWindow(ed, 2);
      } else {
        setWindow(ed, 1);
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


void keepCursorRowsInWindows(Editor& ed) {
  clampCursorRow(ed);
  if (ed.windows.windowMode == 0) return;
  int32_t& otherRow = ed.windows.otherWindowRow;
  const int otherHeight = otherWindowHeight(ed);
  if (otherRow >= otherHeight - 1) otherRow = otherHeight - 2;
  if (otherRow < 0) otherRow = 0;
}

void takeScreenSize(Editor& ed) {
  ed.screen.rows = std::max(ed.host.screenRows(), kScreenRows);
  ed.screen.columns = std::max(ed.host.screenColumns(), kScreenCols);
  // The shadow holds the tallest window: every row below the top three.
  const size_t cells = static_cast<size_t>(ed.screen.rows - kFirstWindowRow) * ed.screen.columns;
  ed.render.windowShadow.resize(cells * 2);
  ed.render.shadowChars.resize(cells);
  // The rows' planes are laid out anew; until then any may hold characters.
  ed.render.shadowCharRows.assign(static_cast<size_t>(ed.screen.rows - kFirstWindowRow), 1);
  layoutWindows(ed);
}

namespace {

// The window that is not active, drawn where it now stands, as the menu's
// closing refresh does: the other window is made active for one update and
// the cursor comes back to exactly where it was.
void redrawOtherWindow(Editor& ed) {
  const bool sameText = ed.windows.bufferCount == 1;
  const int32_t offset = cursorOffset(ed);
  const FileBufferState before = ed.active;
  const int32_t column = ed.text.cursorColumn;
  windowCommand(ed, WindowChoice::Other);
  requestRedraw(ed, Redraw::Window);
  screenUpdate(ed);
  windowCommand(ed, WindowChoice::Other);
  if (sameText) moveToOffset(ed, offset);
  ed.active.lineNumber = before.lineNumber;
  ed.active.cursorRow = before.cursorRow;
  ed.active.desiredColumn = before.desiredColumn;
  ed.active.lastLineNumber = before.lastLineNumber;
  ed.active.lastCursorRow = before.lastCursorRow;
  ed.active.lastViewLeft = before.lastViewLeft;
  ed.active.viewLeft = before.viewLeft;
  ed.active.viewRight = before.viewRight;
  ed.text.cursorColumn = column;
}

}  // namespace

void followScreenSize(Editor& ed) {
  const ScreenSize old = ed.screen;
  takeScreenSize(ed);
  if (ed.screen.rows == old.rows && ed.screen.columns == old.columns) return;
  // The top three rows keep their texts; a wider row goes on in the
  // attribute its last cell had.
  if (ed.screen.columns > old.columns) {
    const uint8_t* video = ed.host.video();
    for (int row = 0; row < kFirstWindowRow; ++row) {
      const uint8_t attribute = video[(static_cast<size_t>(row) * ed.screen.columns + old.columns - 1) * 2 + 1];
      const char code = attribute == kAttrReverse ? 'J' : attribute == kAttrHighlight ? 'B' : '@';
      fillRow(ed, old.columns, row, code);
    }
  }
  // A question or the menu keeps the cursor on its row; in the text the
  // update places it.
  const int cursorColumn = ed.host.cursorColumn();
  const int cursorRow = ed.host.cursorRow();
  const bool desiredKept = ed.text.keepDesiredColumn;
  const int32_t desired = ed.active.desiredColumn;
  for (int row = kFirstWindowRow; row < ed.screen.rows; ++row) clearRow(ed, row);
  keepCursorRowsInWindows(ed);
  if (ed.windows.windowMode != 0) {
    drawSeparator(ed);
    redrawOtherWindow(ed);
  }
  requestRedraw(ed, Redraw::Window);
  ed.text.keepDesiredColumn = true;
  screenUpdate(ed);
  ed.text.keepDesiredColumn = desiredKept;
  ed.active.desiredColumn = desired;
  if (cursorRow < kFirstWindowRow) setCursor(ed, cursorColumn, cursorRow);
}

}  // namespace zu
