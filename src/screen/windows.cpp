// The window layouts and the Window menu.
#include "screen/windows.h"

#include "platform/host.h"
#include "screen/render.h"
#include "screen/video.h"
#include "state/editor.h"
#include "text/file_buffers.h"
#include "text/text_change.h"

namespace zu {

namespace {

constexpr int kOneWindowTop = 3;
constexpr int kOneWindowHeight = 22;
constexpr int kUpperWindowHeight = 10;
constexpr int kLowerWindowTop = 14;
constexpr int kLowerWindowHeight = 11;

void setWindow(Editor& ed, int mode, int top, int height) {
  WindowState& w = ed.windows;
  w.windowMode = mode;
  w.windowTop = top;
  w.windowHeight = height;
}

}  // namespace

void drawSeparator(Editor& ed) {
  for (int column = 0; column < kScreenCols; ++column) writeCell(ed, column, kSeparatorRow, '@', '-');
}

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
          requestRedraw(ed, Redraw::Window);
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


}  // namespace zu
