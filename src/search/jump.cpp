// Jumps: to an offset, to a numbered line, to the marker, and the recentring
// of the window after them.
#include "search/jump.h"

#include <algorithm>
#include <array>

#include "editor.h"
#include "menu/prompt.h"
#include "screen/render.h"
#include "screen/status.h"
#include "text/gap_buffer.h"

namespace zu {

namespace {
constexpr int kLineAnswerSize = 80;
}  // namespace

void moveToOffset(Editor& ed, int32_t offset) {
  GapBuffer& t = ed.text;
  uint8_t* m = ed.memory.data();
  const int32_t d = offset - cursorOffset(ed);
  if (d >= 0) {
    // One move across the gap, then one count of the line ends it passed:
    // the same as stepping byte by byte, stopping at the end mark.
    const int32_t n = std::min(d, t.textEnd - t.gapEnd);
    const HugePtr from = t.gapStart;
    hugeMove(ed, t.gapEnd, t.gapStart, n);
    t.gapStart += n;
    t.gapEnd += n;
    ed.active.lineNumber += countLineEndsIn(m + from.at - 1, n);
  } else {
    // Back to the first text byte at most: the sentinel line end stops it.
    const int32_t n = std::min(-d, cursorOffset(ed) - 1);
    ed.active.lineNumber -= countLineEndsIn(m + (t.gapStart - n).at - 1, n);
    hugeMove(ed, t.gapStart - n, t.gapEnd - n, n);
    t.gapStart -= n;
    t.gapEnd -= n;
  }
}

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
  ed.render.windowRedraw = true;
  screenUpdate(ed);
  drawPositionFields(ed);
  drawSizeFields(ed);
}

void jumpToLine(Editor& ed, int32_t n) {
  FileBufferState& a = ed.active;
  if (n < a.lineNumber) {
    while (a.lineNumber > n) {
      moveLineBackward(ed, 1);
      --a.lineNumber;
    }
    moveLineBackward(ed, 0);
  } else if (n > a.lineNumber) {
    while (a.lineNumber < n) {
      if (moveLineForward(ed, 1)) {
        moveLineBackward(ed, 0);
        break;
      }
      ++a.lineNumber;
    }
  }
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
    int16_t number = 0;
    const int count = parseNumberList(&number, answer.data(), 1);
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
