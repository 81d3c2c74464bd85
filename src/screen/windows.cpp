// File buffers and windows: emptying the active file buffer, keeping the
// cursor's window row inside the window, and the window layout queries.
#include "screen/windows.h"

#include "editor.h"
#include "screen/video.h"

namespace zu {

void clearFileBuffer(Editor& ed) {
  GapBuffer& t = ed.text;
  // The sentinel line end before the text lets every backward scan stop at line 1.
  ed.memory[(t.textBase - 1).at] = kCR;
  ed.memory[t.textBase.at] = kLF;
  t.gapStart = t.textBase + 1;
  t.gapEnd = t.textEnd;
  ed.memory[t.textEnd.at] = kEndMark;
  t.freeCount = gapSize(ed);

  FileBufferState& a = ed.active;
  a.lineNumber = 1;
  a.markerOffset = 1;
  a.cursorRow = 0;
  t.cursorColumn = 0;

  a.settings = Settings{};
  fillFixedTabTable(ed);
}

void clampCursorRow(Editor& ed) {
  FileBufferState& a = ed.active;
  int32_t height = ed.windows.windowHeight;
  if (a.cursorRow >= height - 1) a.cursorRow = height - 2;
  if (a.cursorRow < 0) a.cursorRow = 0;
  if (a.cursorRow >= a.lineNumber) a.cursorRow = a.lineNumber - 1;
  ed.text.cursorColumn = computeColumn(ed);
}

void drawSeparator(Editor& ed) {
  for (int column = 0; column < kScreenCols; ++column) writeCell(ed, column, kSeparatorRow, '@', '-');
}

bool bothWindowsShowThisBuffer(Editor& ed) { return ed.windows.windowMode != 0 && ed.windows.bufferCount == 1; }

// The Window menu commands are still to come; the layout stays as it is.
CommandResult windowCommand(Editor&, WindowChoice) { return kDone; }

}  // namespace zu
