// Moves of the cursor to a column, an offset or a line number.
#include "text/positions.h"

#include <algorithm>

#include "state/editor.h"
#include "text/chars.h"
#include "text/gap_buffer.h"

namespace zu {

void goToColumn(Editor& ed, int32_t column) {
  int32_t current = 0;
  while (current < column) {
    unsigned b = byteAfterCursor(ed);
    if (b == kEndMark || lineEndAfterCursor(ed)) break;
    if (b == kTab) {
      int32_t stop = nextTabStop(ed, current);
      if (stop > column) break;
      current = stop;
      moveRightOneByte(ed);
    } else if (b < 0x80 || !ed.utf8) {
      ++current;
      moveRightOneByte(ed);
    } else {
      // A column inside a wide character leaves the cursor before it, as
      // one inside a tab does.
      const CharShape s = charAfterCursor(ed);
      if (current + s.columns > column) break;
      current += s.columns;
      for (int n = 0; n < s.bytes; ++n) moveRightOneByte(ed);
    }
  }
  ed.text.cursorColumn = current;
}

void settleCharAtCursor(Editor& ed) {
  if (!ed.utf8) return;
  const GapBuffer& t = ed.text;
  const uint8_t* m = ed.memory.data();
  // Only a byte of a sequence before the cursor and a continuation after it can join.
  if (m[(t.gapStart - 1).at] < 0x80 || t.gapEnd >= t.textEnd || !isContinuationByte(m[t.gapEnd.at])) return;
  // Up to three bytes before the cursor and four after it, as one run.
  uint8_t run[7];
  int before = 0;
  while (before < 3 && t.gapStart - (before + 1) > t.textBase) ++before;  // text bytes only
  for (int i = 0; i < before; ++i) run[i] = m[t.gapStart.at - static_cast<uint32_t>(before - i)];
  int after = 0;
  while (after < 4 && t.gapEnd + after < t.textEnd) {
    run[before + after] = m[t.gapEnd.at + static_cast<uint32_t>(after)];
    ++after;
  }
  for (int start = 0; start < before; ++start) {
    if (isContinuationByte(run[start])) continue;
    const CharShape s = charShapeAt(run + start, run + before + after, true);
    if (start + s.bytes > before) {
      // A character now reaches across the cursor: stand after it.
      for (int i = before - start; i < s.bytes; ++i) moveRightOneByte(ed);
      computeColumn(ed);
      return;
    }
  }
}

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

namespace {

// Far jumps carry the text across the gap in blocks of this size, each
// counted just before it moves, while it holds fewer line ends than are
// still to be passed; the last lines go one by one. A block never parts a
// CR from its LF.
constexpr int32_t kJumpBlock = 16384;

int32_t passLineEndsForward(Editor& ed, int32_t wanted) {
  GapBuffer& t = ed.text;
  int32_t passed = 0;
  while (t.textEnd - t.gapEnd > kJumpBlock + 1) {
    const uint8_t* p = ed.memory.data() + t.gapEnd.at;
    int32_t n = kJumpBlock;
    if (p[n - 1] == kCR && p[n] == kLF) ++n;
    const int32_t c = countLineEndsIn(p, n);  // reads p[n], text or the end mark
    if (passed + c >= wanted) break;
    hugeMove(ed, t.gapEnd, t.gapStart, n);
    t.gapStart += n;
    t.gapEnd += n;
    passed += c;
  }
  return passed;
}

int32_t passLineEndsBackward(Editor& ed, int32_t wanted) {
  GapBuffer& t = ed.text;
  int32_t passed = 0;
  while (t.gapStart - t.textBase > kJumpBlock + 2) {
    const uint8_t* m = ed.memory.data();
    HugePtr q = t.gapStart - kJumpBlock;
    if (m[q.at] == kLF && m[q.at - 1] == kCR) --q;
    const int32_t n = t.gapStart - q;
    // The pairs whose CR lies in the block; the last byte before the cursor
    // is never the CR of a pair (the cursor never parts one).
    const int32_t c = countLineEndsIn(m + q.at, n - 1);
    if (passed + c > wanted) break;
    hugeMove(ed, q, t.gapEnd - n, n);
    t.gapStart -= n;
    t.gapEnd -= n;
    passed += c;
  }
  return passed;
}

}  // namespace

void jumpToLine(Editor& ed, int32_t n) {
  FileBufferState& a = ed.active;
  if (n < a.lineNumber) {
    a.lineNumber -= passLineEndsBackward(ed, a.lineNumber - n);
    while (a.lineNumber > n) {
      moveLineBackward(ed, 1);
      --a.lineNumber;
    }
    moveLineBackward(ed, 0);
  } else if (n > a.lineNumber) {
    a.lineNumber += passLineEndsForward(ed, n - a.lineNumber);
    while (a.lineNumber < n) {
      if (moveLineForward(ed, 1)) {
        moveLineBackward(ed, 0);
        break;
      }
      ++a.lineNumber;
    }
  }
}

}  // namespace zu
