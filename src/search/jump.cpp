// Jumps: to an offset, to a numbered line, to the marker, and the recentring
// of the window after them.
#include "search/jump.h"

#include <algorithm>
#include <array>

#include "state/editor.h"
#include "input/prompt.h"
#include "screen/render.h"
#include "screen/status.h"
#include "text/gap_buffer.h"
#include "text/positions.h"
#include "text/text_change.h"

namespace zu {

namespace {
constexpr int kLineAnswerSize = 80;
}  // namespace

void placeCursorRow(Editor& ed) {
  FileBufferState& a = ed.active;
  const int32_t h = ed.windows.windowHeight;
  const int32_t r = (a.lineNumber - a.lastLineNumber) + a.lastCursorRow;
  if (r >= 0 && r <= h - 2) {
    a.cursorRow = r;
  } else if (a.lineNumber > h / 2) {
    a.cursorRow = h / 2 - 2;
  } else {
    a.cursorRow = a.lineNumber - 1;
  }
}

void recentreWindow(Editor& ed) {
  placeCursorRow(ed);
  computeColumn(ed);
  requestRedraw(ed, Redraw::Window);
  screenUpdate(ed);
  drawPositionFields(ed);
  drawSizeFields(ed);
}

CommandResult jumpToMarker(Editor& ed, bool recentre) {
  moveToOffset(ed, ed.active.markerOffset);
  if (recentre) recentreWindow(ed);
  return kDone;
}

CommandResult jumpLineCommand(Editor& ed) {
  std::array<char, kLineAnswerSize> answer{};
  for (;;) {
    if (!promptForText(ed, "Jump to what line number?", answer, kTitleRow)) return kBack;
    if (answer[0] == 0) return kDone;
    int32_t number = 0;
    const int count = parseLineNumber(&number, answer.data());
    if (count == 0) return kDone;
    // A refusal is the beep and the question again, never a message.
    if (count != 1 || number < 1) {
      beep(ed);
      continue;
    }
    jumpToLine(ed, number);
    recentreWindow(ed);
    return kDone;
  }
}

}  // namespace zu
