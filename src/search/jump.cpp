// Jumps: to an offset, to a numbered line, to the marker, and the recentring
// of the window after them.
#include "search/jump.h"

#include <algorithm>
#include <array>

#include "state/editor.h"
#include "editing/cursor.h"
#include "input/prompt.h"
#include "platform/host.h"
#include "screen/render.h"
#include "screen/status.h"
#include "text/gap_buffer.h"
#include "text/positions.h"
#include "text/text_change.h"

namespace zu {

namespace {

constexpr int kLineAnswerSize = 80;
constexpr int32_t kScanBlock = 16384;

// The start of the line `wanted` lines below the cursor's, or of the last
// line when the text has fewer, found without moving the text; the lines
// gone down go to `passed` (0: the cursor's line is the last).
HugePtr lineStartAfterGap(Editor& ed, int32_t wanted, int32_t& passed) {
  const GapBuffer& t = ed.text;
  const uint8_t* m = ed.memory.data();
  HugePtr p = t.gapEnd;
  passed = 0;
  while (t.textEnd - p > kScanBlock + 1) {
    int32_t n = kScanBlock;
    if (m[p.at + n - 1] == kCR && m[p.at + n] == kLF) ++n;  // no pair parted
    const int32_t c = countLineEndsIn(m + p.at, n);
    if (passed + c >= wanted) break;
    passed += c;
    p += n;
  }
  HugePtr start = t.gapEnd;  // after the last line end found bytewise
  while (passed < wanted && p < t.textEnd) {
    if (m[p.at] == kCR && m[p.at + 1] == kLF) {
      ++passed;
      p += 2;
      start = p;
    } else {
      ++p;
    }
  }
  if (start == t.gapEnd && passed > 0) {
    // The text ended, its last line end in a block passed whole.
    for (HugePtr q = t.textEnd; q >= t.gapEnd + 2; --q) {
      if (m[q.at - 1] == kLF && m[q.at - 2] == kCR) return q;
    }
  }
  return start;
}

// The start of the line `wanted` - 1 lines above the cursor's (line 1's
// when the text has fewer), found without moving the text: the place after
// the wanted-th line end before the cursor.
HugePtr lineStartBeforeGap(Editor& ed, int32_t wanted) {
  const GapBuffer& t = ed.text;
  const uint8_t* m = ed.memory.data();
  HugePtr q = t.gapStart;
  int32_t ends = 0;
  while (q - t.textBase > kScanBlock + 2) {
    HugePtr from = q - kScanBlock;
    if (m[from.at] == kLF && m[from.at - 1] == kCR) --from;  // no pair parted
    // The pairs whose CR lies in the block; the byte before the cursor is
    // never the CR of a pair (the cursor never parts one).
    const int32_t c = countLineEndsIn(m + from.at, (q - from) - 1);
    if (ends + c >= wanted) break;
    ends += c;
    q = from;
  }
  for (HugePtr p = q; p >= t.textBase + 2; --p) {
    if (m[p.at - 1] == kLF && m[p.at - 2] == kCR) {
      if (++ends == wanted) return p;
      --p;
    }
  }
  return t.textBase + 1;
}

// Jump Line across much of a long text: the line is found, the window is
// drawn as it will be there and shown, and only then is the text carried
// across the gap. False when the jump is short, or the window there would
// show bytes on both sides of the gap: then the text moves first.
bool jumpShowingFirst(Editor& ed, int32_t number) {
  FileBufferState& a = ed.active;
  GapBuffer& t = ed.text;
  const int32_t h = ed.windows.windowHeight;
  const bool forward = number > a.lineNumber;
  if (number == a.lineNumber) return false;
  if ((forward ? t.textEnd - t.gapEnd : t.gapStart - t.textBase) <= kShowBeforeMoving) return false;
  int32_t lines = a.lineNumber - number;
  const HugePtr at = forward ? lineStartAfterGap(ed, number - a.lineNumber, lines)
                             : lineStartBeforeGap(ed, lines + 1);
  if (lines <= 0 || (forward ? at - t.gapEnd : t.gapStart - at) <= kShowBeforeMoving) return false;
  const FileBufferState before = a;
  a.lineNumber += forward ? lines : -lines;
  placeCursorRow(ed);
  // The lines between the cursor's and the target's must hold the window's
  // lines on the target's side, and one line end more.
  if (lines < (forward ? a.cursorRow + 2 : h - a.cursorRow + 1)) {
    a = before;
    return false;
  }
  // The screen as the menu leaves it once the command is done.
  drawThroughEmptyGap(ed, at);
  drawTitleLine(ed);
  if (!ed.status.messagePending) drawFileLine(ed);
  drawPositionFields(ed);
  ed.host.showScreen();
  if (forward) {
    const int32_t n = at - t.gapEnd;
    hugeMove(ed, t.gapEnd, t.gapStart, n);
    t.gapStart += n;
    t.gapEnd += n;
  } else {
    const int32_t n = t.gapStart - at;
    hugeMove(ed, at, t.gapEnd - n, n);
    t.gapStart -= n;
    t.gapEnd -= n;
  }
  return true;
}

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
    if (!jumpShowingFirst(ed, number)) jumpToLine(ed, number);
    recentreWindow(ed);
    return kDone;
  }
}

}  // namespace zu
