// The gap buffer of the active text: one-byte steps across the gap, guarded
// insertions, marker bookkeeping, line moves, line scans, the cursor column
// and the tab stop rule. Scans run over raw bytes: the sentinel line end
// before the text and the end mark after it stop every scan, so no loop
// needs a bounds test.
#include "text/gap_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/editor.h"
#include "text/positions.h"
#include "text/text_area.h"

namespace zu {

namespace {

uint8_t* mem(Editor& ed) { return ed.memory.data(); }

// True when a CR LF line end starts at index p (the end mark stops the look
// ahead at the top of the text).
inline bool lineEndAt(const uint8_t* m, uint32_t p) { return m[p] == kCR && m[p + 1] == kLF; }

// From index p after the gap, the index of the CR of the first line end or
// of the end mark, whichever comes first.
uint32_t findLineEndForward(const uint8_t* m, uint32_t p) {
  for (;;) {
    uint8_t b = m[p];
    if (b == kEndMark) return p;
    if (b == kCR && m[p + 1] == kLF) return p;
    ++p;
  }
}

// Before index p (exclusive), the index of the nearest LF that ends a line
// (an LF preceded by CR). The sentinel at textBase always answers.
uint32_t findLineEndBackward(const uint8_t* m, uint32_t p) {
  uint32_t q = p - 1;
  while (!(m[q] == kLF && m[q - 1] == kCR)) --q;
  return q;
}

// Moves the bytes from gapEnd up to (not including) index stop to before
// the gap.
void moveAcrossForward(Editor& ed, uint32_t stop) {
  GapBuffer& t = ed.text;
  uint32_t n = stop - t.gapEnd.at;
  if (n == 0) return;
  std::memmove(mem(ed) + t.gapStart.at, mem(ed) + t.gapEnd.at, n);
  t.gapStart += static_cast<int32_t>(n);
  t.gapEnd += static_cast<int32_t>(n);
}

// Moves the bytes from index start up to gapStart to after the gap.
void moveAcrossBackward(Editor& ed, uint32_t start) {
  GapBuffer& t = ed.text;
  uint32_t n = t.gapStart.at - start;
  if (n == 0) return;
  std::memmove(mem(ed) + t.gapEnd.at - n, mem(ed) + start, n);
  t.gapStart -= static_cast<int32_t>(n);
  t.gapEnd -= static_cast<int32_t>(n);
}

}  // namespace

uint8_t& byteAt(Editor& ed, HugePtr p) {
#ifdef ZU_CHECK_INVARIANTS
  if (p.at >= ed.memory.size()) {
    std::fprintf(stderr, "byteAt: position %u outside the memory block of %zu bytes\n", p.at, ed.memory.size());
    std::abort();
  }
#endif
  return mem(ed)[p.at];
}

void advanceGapEnd(Editor& ed) { ++ed.text.gapEnd; }
void retreatGapEnd(Editor& ed) { --ed.text.gapEnd; }
void advanceGapStart(Editor& ed) { ++ed.text.gapStart; }
void retreatGapStart(Editor& ed) { --ed.text.gapStart; }

unsigned byteBeforeCursor(Editor& ed) { return mem(ed)[ed.text.gapStart.at - 1]; }
unsigned byteTwoBeforeCursor(Editor& ed) { return mem(ed)[ed.text.gapStart.at - 2]; }
unsigned byteAfterCursor(Editor& ed) { return mem(ed)[ed.text.gapEnd.at]; }
bool lineEndAfterCursor(Editor& ed) { return lineEndAt(mem(ed), ed.text.gapEnd.at); }

void moveRightOneByte(Editor& ed) {
  GapBuffer& t = ed.text;
  mem(ed)[t.gapStart.at] = mem(ed)[t.gapEnd.at];
  ++t.gapStart;
  ++t.gapEnd;
}

void moveLeftOneByte(Editor& ed) {
  GapBuffer& t = ed.text;
  --t.gapEnd;
  --t.gapStart;
  mem(ed)[t.gapEnd.at] = mem(ed)[t.gapStart.at];
}

int32_t guardedFree(Editor& ed) { return std::min(ed.text.freeCount, gapSize(ed)); }

bool insertBeforeCursor(Editor& ed, uint8_t byte) {
  if (!roomFor(ed, 3)) return false;
  mem(ed)[ed.text.gapStart.at] = byte;
  advanceGapStart(ed);
  return true;
}

bool insertAfterCursor(Editor& ed, uint8_t byte) {
  if (!roomFor(ed, 3)) return false;
  retreatGapEnd(ed);
  mem(ed)[ed.text.gapEnd.at] = byte;
  return true;
}

int moveLineForward(Editor& ed, int withLineEnd) {
  const uint8_t* m = mem(ed);
  uint32_t stop = findLineEndForward(m, ed.text.gapEnd.at);
  if (m[stop] == kEndMark) {
    moveAcrossForward(ed, stop);
    return 1;
  }
  moveAcrossForward(ed, withLineEnd ? stop + 2 : stop);
  return 0;
}

void moveLineBackward(Editor& ed, int withLineEnd) {
  const uint8_t* m = mem(ed);
  uint32_t lf = findLineEndBackward(m, ed.text.gapStart.at);
  // The sentinel line end never moves, even when asked on line 1.
  if (withLineEnd && lf != ed.text.textBase.at) {
    moveAcrossBackward(ed, lf - 1);
  } else {
    moveAcrossBackward(ed, lf + 1);
  }
}

uint8_t lastNonBlankBefore(Editor& ed, HugePtr position) {
  const uint8_t* m = mem(ed);
  const GapBuffer& t = ed.text;
  uint32_t p = position.at;
  // A position after the gap scans its own side first, then goes on from
  // the cursor; a position inside the gap counts as the cursor.
  if (p > t.gapEnd.at) {
    while (p > t.gapEnd.at) {
      --p;
      if (m[p] > 0x20) return m[p];
    }
    p = t.gapStart.at;
  } else if (p > t.gapStart.at) {
    p = t.gapStart.at;
  }
  uint32_t floor = t.textBase.at - 1;  // the sentinel's CR
  while (p > floor) {
    --p;
    if (m[p] > 0x20) return m[p];
  }
  return m[floor];
}

int isBlankLine(Editor& ed) {
  const uint8_t* m = mem(ed);
  uint32_t p = ed.text.gapStart.at - 1;
  while (m[p] == ' ' || m[p] == kTab) --p;
  if (!(m[p] == kLF && m[p - 1] == kCR)) return 0;
  uint32_t q = ed.text.gapEnd.at;
  while (m[q] == ' ' || m[q] == kTab) ++q;
  return (m[q] == kEndMark || lineEndAt(m, q)) ? 1 : 0;
}

CharShape charAfterCursor(Editor& ed) {
  const uint8_t* m = mem(ed);
  return charShapeAt(m + ed.text.gapEnd.at, m + ed.text.textEnd.at, ed.utf8);
}

int32_t charBytesBeforeCursor(Editor& ed) {
  const uint8_t* m = mem(ed);
  const uint8_t* end = m + ed.text.gapStart.at;
  return static_cast<int32_t>(end - charStartBefore(m + ed.text.textBase.at + 1, end, ed.utf8));
}

// One character on from p (a tab to its stop); the next position.
inline uint32_t stepColumn(Editor& ed, const uint8_t* m, uint32_t p, uint32_t to, int32_t& column) {
  const uint8_t b = m[p];
  if (b == kTab) {
    column = nextTabStop(ed, column);
    return p + 1;
  }
  if (b < 0x80 || !ed.utf8) {
    ++column;
    return p + 1;
  }
  const CharShape s = charShapeAt(m + p, m + to, true);
  column += s.columns;
  return p + static_cast<uint32_t>(s.bytes);
}


int32_t columnAfter(Editor& ed, uint32_t from, uint32_t to, int32_t column) {
  const uint8_t* m = mem(ed);
  uint32_t p = from;
  while (p < to) p = stepColumn(ed, m, p, to, column);
  return column;
}

int32_t cursorDisplayColumn(Editor& ed) {
  const uint32_t end = ed.text.gapStart.at;
  return columnAfter(ed, findLineEndBackward(mem(ed), end) + 1, end, 0);
}

namespace {

bool sameColumnRules(const ColumnTrail& c, const Editor& ed) {
  const Settings& s = ed.active.settings;
  return c.tabInterval == s.tabInterval && c.utf8 == ed.utf8 &&
         std::memcmp(c.tabTable.data(), s.tabTable.data(), c.tabTable.size()) == 0;
}

void startTrail(Editor& ed, int32_t lineStart) {
  ColumnTrail& c = ed.columns;
  const Settings& s = ed.active.settings;
  c.lineStart = lineStart;
  c.count = 1;
  c.spacing = ColumnTrail::kFirstSpacing;
  c.at[0] = lineStart;
  c.column[0] = 0;
  c.nearAt = -1;
  c.tabInterval = s.tabInterval;
  c.utf8 = ed.utf8;
  std::memcpy(c.tabTable.data(), s.tabTable.data(), c.tabTable.size());
}

void addPoint(ColumnTrail& c, int32_t at, int32_t column) {
  if (c.count == ColumnTrail::kPoints) {
    // All used: every other one goes, twice as far apart.
    int32_t kept = 1;
    for (int32_t i = 2; i < c.count; i += 2, ++kept) {
      c.at[kept] = c.at[i];
      c.column[kept] = c.column[i];
    }
    c.count = kept;
    c.spacing *= 2;
    if (at - c.at[c.count - 1] < c.spacing) return;
  }
  c.at[c.count] = at;
  c.column[c.count] = column;
  ++c.count;
}

// The last LF at or after index from and before index to that ends a line
// (CR before it), or 0 when there is none.
uint32_t lastLineEndIn(const uint8_t* m, uint32_t from, uint32_t to) {
  while (to > from) {
    const void* lf = memrchr(m + from, kLF, to - from);
    if (lf == nullptr) return 0;
    const auto q = static_cast<uint32_t>(static_cast<const uint8_t*>(lf) - m);
    if (m[q - 1] == kCR) return q;
    to = q;
  }
  return 0;
}

// A point stays true while the bytes before it do, and while no character
// reaches over it from before: bytes after it that a change made can join a
// UTF-8 sequence that began before it. Before the gap, characters end at
// the gap, as the count takes them.
bool pointHolds(Editor& ed, int32_t point) {
  const ColumnTrail& c = ed.columns;
  if (!ed.utf8 || point == c.lineStart) return true;
  const uint8_t* m = mem(ed);
  const uint32_t p = ed.text.textBase.at + static_cast<uint32_t>(point);
  const uint32_t first = ed.text.textBase.at + static_cast<uint32_t>(std::max(c.lineStart, point - 3));
  for (uint32_t q = p; q-- > first;) {
    if (isContinuationByte(m[q])) continue;
    return q + charShapeAt(m + q, m + ed.text.gapStart.at, true).bytes <= p;
  }
  return true;
}

// The cursor's column from the trail; the trail is made to reach the cursor.
int32_t trailColumn(Editor& ed) {
  ColumnTrail& c = ed.columns;
  const uint8_t* m = mem(ed);
  const uint32_t base = ed.text.textBase.at;
  const int32_t cursor = static_cast<int32_t>(ed.text.gapStart.at - base);
  if (c.lineStart < 0 || c.lineStart > cursor || !sameColumnRules(c, ed)) {
    startTrail(ed, static_cast<int32_t>(findLineEndBackward(m, ed.text.gapStart.at) + 1 - base));
  }
  while (c.count > 1 && (c.at[c.count - 1] > cursor || !pointHolds(ed, c.at[c.count - 1]))) --c.count;
  int32_t from = c.at[c.count - 1];
  int32_t column = c.column[c.count - 1];
  if (c.nearAt >= from && c.nearAt <= cursor && pointHolds(ed, c.nearAt)) {
    from = c.nearAt;
    column = c.nearColumn;
  }
  // A line end on the way: the cursor is on a later line.
  if (const uint32_t lf = lastLineEndIn(m, base + static_cast<uint32_t>(from), ed.text.gapStart.at); lf != 0) {
    startTrail(ed, static_cast<int32_t>(lf + 1 - base));
    from = c.lineStart;
    column = 0;
  }
  // Counted on as columnAfter counts, leaving points behind.
  const uint32_t to = ed.text.gapStart.at;
  uint32_t p = base + static_cast<uint32_t>(from);
  uint32_t nextPoint = base + static_cast<uint32_t>(c.at[c.count - 1] + c.spacing);
  while (p < to) {
    if (p >= nextPoint) {
      addPoint(c, static_cast<int32_t>(p - base), column);
      nextPoint = base + static_cast<uint32_t>(c.at[c.count - 1] + c.spacing);
    }
    p = stepColumn(ed, m, p, to, column);
  }
  c.nearAt = cursor;
  c.nearColumn = column;
  return column;
}

}  // namespace

void forgetColumns(Editor& ed) { ed.columns.lineStart = -1; }

void columnsChangedFrom(Editor& ed, int32_t at) {
  ColumnTrail& c = ed.columns;
  if (c.lineStart < 0) return;
  // The line start stays one while the bytes before it do, and so do the
  // columns of the points up to the change (pointHolds asks the rest when
  // a point is used).
  if (at < c.lineStart) {
    c.lineStart = -1;
    return;
  }
  while (c.count > 1 && c.at[c.count - 1] > at) --c.count;
  if (c.nearAt > at) c.nearAt = -1;
}

LinePoint cursorLinePoint(Editor& ed, int32_t left) {
  ColumnTrail& c = ed.columns;
  const uint32_t base = ed.text.textBase.at;
  const int32_t cursor = static_cast<int32_t>(ed.text.gapStart.at - base);
  // Only a trail counted to the cursor as it stands tells its line.
  if (c.lineStart < 0 || c.nearAt != cursor || !sameColumnRules(c, ed)) {
    return {HugePtr(findLineEndBackward(mem(ed), ed.text.gapStart.at) + 1), 0};
  }
  if (c.nearColumn <= left && pointHolds(ed, c.nearAt)) {
    return {HugePtr(base + static_cast<uint32_t>(c.nearAt)), c.nearColumn};
  }
  int32_t i = c.count - 1;
  while (i > 0 && (c.column[i] > left || !pointHolds(ed, c.at[i]))) --i;
  return {HugePtr(base + static_cast<uint32_t>(c.at[i])), c.column[i]};
}

int32_t computeColumn(Editor& ed) {
  ed.text.cursorColumn = trailColumn(ed);
#ifdef ZU_CHECK_INVARIANTS
  // Test builds count every column from the line's start as well.
  if (ed.text.cursorColumn != cursorDisplayColumn(ed)) {
    std::fprintf(stderr, "column trail wrong: %d, counted %d\n", ed.text.cursorColumn, cursorDisplayColumn(ed));
    std::abort();
  }
#endif
  return ed.text.cursorColumn;
}

namespace {

// The column found from a neighbour must be the one found from the line start.
void checkColumn(Editor& ed, const char* how) {
#ifdef ZU_CHECK_INVARIANTS
  const int32_t full = cursorDisplayColumn(ed);
  if (full != ed.text.cursorColumn) {
    std::fprintf(stderr, "%s: column %d, but %d from the line start\n", how, ed.text.cursorColumn, full);
    std::abort();
  }
#else
  (void)ed;
  (void)how;
#endif
}

}  // namespace

int32_t columnAfterMove(Editor& ed, uint32_t from, int32_t column) {
  const uint32_t to = ed.text.gapStart.at;
  // Only the bytes passed are looked at, so a long line costs no more than a
  // short one; a line end among them means the line start is needed after all.
  const uint8_t* m = mem(ed);
  if (to < from || to - from > 64) return computeColumn(ed);
  for (uint32_t p = from; p < to; ++p) {
    if (m[p] == kLF && p > 0 && m[p - 1] == kCR) return computeColumn(ed);
  }
  ed.text.cursorColumn = columnAfter(ed, from, to, column);
  checkColumn(ed, "columnAfterMove");
  return ed.text.cursorColumn;
}

int32_t columnBeforeChar(Editor& ed, int32_t column) {
  // The character just passed leftwards is after the cursor now: without a
  // tab or a line end its columns do not depend on where it stands.
  const uint8_t* m = mem(ed);
  const uint32_t at = ed.text.gapEnd.at;
  const uint8_t b = m[at];
  if (b == kTab || b == kEndMark || b == kCR || b == kLF) return computeColumn(ed);
  const CharShape s = b >= 0x80 && ed.utf8 ? charShapeAt(m + at, m + ed.text.textEnd.at, true) : CharShape{1, 1};
  ed.text.cursorColumn = column - s.columns;
  if (ed.text.cursorColumn < 0) return computeColumn(ed);
  checkColumn(ed, "columnBeforeChar");
  return ed.text.cursorColumn;
}

int lineDown(Editor& ed) {
  ed.text.keepDesiredColumn = true;
  const uint8_t* m = mem(ed);
  uint32_t stop = findLineEndForward(m, ed.text.gapEnd.at);
  if (m[stop] == kEndMark) {
    if (ed.active.cursorRow < 0) ed.active.cursorRow = 0;
    computeColumn(ed);
    return 1;
  }
  moveAcrossForward(ed, stop + 2);
  goToColumn(ed, ed.active.desiredColumn);
  if (ed.active.cursorRow + 2 < ed.windows.windowHeight) ++ed.active.cursorRow;
  ++ed.active.lineNumber;
  return 0;
}

void locateTopLine(Editor& ed) {
  const uint8_t* m = mem(ed);
  uint32_t base = ed.text.textBase.at;
  int32_t lineEnds = ed.render.drawRow + 1;
  uint32_t p = ed.text.gapStart.at;
  uint32_t lf = findLineEndBackward(m, p);
  // Past drawRow + 1 line ends, or up to the sentinel if the text has fewer.
  while (--lineEnds > 0 && lf != base) lf = findLineEndBackward(m, lf - 1);
  ed.render.drawLine = HugePtr(lf + 1);
  ed.render.drawRow = 0;
}

int locateBottomLine(Editor& ed) {
  const uint8_t* m = mem(ed);
  int row = ed.active.cursorRow;
  int height = ed.windows.windowHeight;
  if (row + 1 == height) {
    ed.render.drawLine = HugePtr(findLineEndBackward(m, ed.text.gapStart.at) + 1);
    ed.render.drawRow = row;
    return 0;
  }
  uint32_t p = ed.text.gapEnd.at;
  for (;;) {
    uint8_t b = m[p];
    if (b == kEndMark) return 1;
    if (b == kCR && m[p + 1] == kLF) {
      p += 2;
      ++row;
      if (row + 1 == height) {
        ed.render.drawLine = HugePtr(p);
        ed.render.drawRow = row;
        return 0;
      }
      continue;
    }
    ++p;
  }
}

int32_t tableTabStop(Editor& ed, int32_t column) {
  if (column > 255 || column < 0) column = 0;
  return ed.active.settings.tabTable[static_cast<size_t>(column)];
}

int32_t nextFixedTabStop(Editor& ed, int32_t column) {
  int32_t interval = ed.active.settings.tabInterval;
  if (interval < 1) interval = 8;  // a broken setting must not divide by zero
  int32_t r = column % interval;
  if (r < 0) r += interval;
  return column + interval - r;
}

int32_t nextTabStop(Editor& ed, int32_t column) {
  // Far out on a line a tab is one column, so that no line of a text within
  // the block's size counts its columns past 32 bits through tabs alone.
  if (column >= kWideTabsEnd) return column + 1;
  int32_t t = tableTabStop(ed, column);
  return t > column ? t : nextFixedTabStop(ed, column);
}

int32_t countLineEndsIn(const uint8_t* p, int32_t count) {
  // 64 one-byte counters, one per position in a 64-byte step, emptied before
  // they can overflow: the inner loop runs on full-width vector lanes at any
  // optimisation level.
  constexpr int32_t kLanes = 64;
  int32_t lines = 0;
  int32_t i = 0;
  while (count - i >= kLanes) {
    uint8_t lane[kLanes] = {};
    int32_t steps = (count - i) / kLanes;
    if (steps > 255) steps = 255;
    for (int32_t end = i + steps * kLanes; i < end; i += kLanes) {
      for (int32_t k = 0; k < kLanes; ++k) lane[k] = static_cast<uint8_t>(lane[k] + ((p[i + k] == kCR) & (p[i + k + 1] == kLF)));
    }
    for (int32_t k = 0; k < kLanes; ++k) lines += lane[k];
  }
  for (; i < count; ++i) lines += (p[i] == kCR) & (p[i + 1] == kLF);
  return lines;
}

void hugeMove(Editor& ed, HugePtr source, HugePtr destination, int32_t count) {
  if (count <= 0) return;
  std::memmove(mem(ed) + destination.at, mem(ed) + source.at, static_cast<size_t>(count));
}

int32_t hugeMoveCountingLineEnds(Editor& ed, HugePtr source, HugePtr destination, int32_t count) {
  if (count <= 0) return 0;
  if (destination.at > source.at) {
    int32_t lines = countLineEndsIn(mem(ed) + source.at, count);
    hugeMove(ed, source, destination, count);
    return lines;
  }
  // Block by block, each counted just before it moves, so that the bytes come
  // from main memory once. A block's count looks one byte past it, at source
  // bytes that a move towards lower addresses has not yet reached.
  constexpr int32_t kBlock = 16384;
  int32_t lines = 0;
  for (int32_t done = 0; done < count; done += kBlock) {
    int32_t n = count - done < kBlock ? count - done : kBlock;
    lines += countLineEndsIn(mem(ed) + source.at + done, n);
    std::memmove(mem(ed) + destination.at + done, mem(ed) + source.at + done, static_cast<size_t>(n));
  }
  return lines;
}

int32_t cursorOffset(Editor& ed) { return ed.text.gapStart - ed.text.textBase; }

int32_t textLength(Editor& ed) {
  return (ed.text.gapStart - ed.text.textBase - 1) + (ed.text.textEnd - ed.text.gapEnd);
}

int32_t gapSize(Editor& ed) { return ed.text.gapEnd - ed.text.gapStart; }

std::string textContent(Editor& ed) {
  const GapBuffer& t = ed.text;
  const char* m = reinterpret_cast<const char*>(ed.memory.data());
  std::string s(m + t.textBase.at + 1, m + t.gapStart.at);
  s.append(m + t.gapEnd.at, m + t.textEnd.at);
  return s;
}

std::string checkInvariants(Editor& ed) {
  const GapBuffer& t = ed.text;
  if (ed.memory.empty()) return "no memory block";
  if (t.textBase.at < 1) return "textBase leaves no room for the sentinel CR";
  if (t.textEnd.at >= ed.memory.size()) return "textEnd lies outside the memory block";
  if (!(t.textBase + 1 <= t.gapStart && t.gapStart <= t.gapEnd && t.gapEnd <= t.textEnd))
    return "positions out of order (textBase + 1 <= gapStart <= gapEnd <= textEnd)";
  const uint8_t* m = ed.memory.data();
  if (m[t.textBase.at - 1] != kCR || m[t.textBase.at] != kLF) return "sentinel line end is not CR LF";
  if (m[t.textEnd.at] != kEndMark) return "no end mark at textEnd";
  int32_t lineEnds = 0;
  for (uint32_t p = t.textBase.at + 1; p < t.gapStart.at; ++p) {
    if (m[p] == kEndMark) return "end mark byte in the text before the cursor";
    if (m[p] == kCR && p + 1 < t.gapStart.at && m[p + 1] == kLF) ++lineEnds;
  }
  for (uint32_t p = t.gapEnd.at; p < t.textEnd.at; ++p) {
    if (m[p] == kEndMark) return "end mark byte in the text after the cursor";
  }
  if (t.gapStart.at > t.textBase.at + 1 && m[t.gapStart.at - 1] == kCR && m[t.gapEnd.at] == kLF)
    return "cursor stands between the CR and the LF of a line end";
  if (ed.active.lineNumber != 1 + lineEnds)
    return "lineNumber " + std::to_string(ed.active.lineNumber) + " but " + std::to_string(lineEnds) +
           " line ends before the cursor";
  if (ed.active.markerOffset < 1 || ed.active.markerOffset > textLength(ed) + 1)
    return "markerOffset " + std::to_string(ed.active.markerOffset) + " outside the text";
  if (t.lineEndsKnown) {
    const int32_t after = countLineEndsIn(m + t.gapEnd.at, t.textEnd - t.gapEnd);
    if (t.lineEnds != lineEnds + after)
      return "known line ends " + std::to_string(t.lineEnds) + " but the text holds " + std::to_string(lineEnds + after);
  }
  return checkTextArea(ed);
}

std::string checkTextArea(Editor& ed) {
  const GapBuffer& t = ed.text;
  const WindowState& w = ed.windows;
  const HugePtr area = ed.textAreaStart;
  const HugePtr blockStart = ed.block.blockStart;
  if (blockStart > ed.block.blockLast + 1) return "blockStart above blockLast + 1";
  if (ed.block.blockLast.at + 1 != static_cast<uint32_t>(ed.request) || ed.memory.size() < ed.block.blockLast.at + 1u)
    return "the block buffer does not end the text area inside the memory block";
  if (w.bufferCount == 1) {
    if (t.textBase != area + 1) return "one file buffer, but its text does not start the text area";
    if (t.textEnd != blockStart - 1) return "one file buffer, but its end mark is not just below the block buffer";
    return {};
  }
  if (w.bufferCount != 2) return "bufferCount " + std::to_string(w.bufferCount);
  // The parked text: CR, LF, its bytes, its end mark, with no gap.
  const HugePtr first = w.parkedStart;
  HugePtr endMark;
  if (first == area) {
    endMark = t.textBase - 2;
    if (t.textEnd != blockStart - 1) return "parked text below, but the active end mark is not just below the block buffer";
  } else {
    endMark = blockStart - 1;
    if (t.textBase != area + 1) return "parked text above, but the active text does not start the text area";
    if (first != t.textEnd + 1) return "parked text above, but not right after the active end mark";
  }
  if (endMark < first + 2) return "parked text shorter than its sentinel and end mark";
  const uint8_t* m = ed.memory.data();
  if (m[first.at] != kCR || m[first.at + 1] != kLF) return "parked sentinel line end is not CR LF";
  if (m[endMark.at] != kEndMark) return "no end mark at the end of the parked text";
  const FileBuffer& parked = w.saveArea;
  const int32_t k = parked.cursorOffset;
  if (k < 2 || first + k > endMark) return "parked cursorOffset " + std::to_string(k) + " outside its text";
  if (std::memchr(m + first.at + 2, kEndMark, endMark - (first + 2)) != nullptr)
    return "end mark byte inside the parked text";
  if (k > 2 && m[first.at + k - 1] == kCR && m[first.at + k] == kLF)
    return "parked cursor stands between the CR and the LF of a line end";
  const int32_t lineEnds = countLineEndsIn(m + first.at + 2, k - 2);
  if (parked.state.lineNumber != 1 + lineEnds)
    return "parked lineNumber " + std::to_string(parked.state.lineNumber) + " but " + std::to_string(lineEnds) +
           " line ends before its cursor";
  const int32_t length = endMark - (first + 2);
  if (parked.state.markerOffset < 1 || parked.state.markerOffset > length + 1)
    return "parked markerOffset " + std::to_string(parked.state.markerOffset) + " outside its text";
  return {};
}

void fillFixedTabTable(Editor& ed) {
  Settings& s = ed.active.settings;
  // Only a damaged profile could hold an interval below 1; dividing by it
  // must not happen.
  if (s.tabInterval < 1) s.tabInterval = Settings{}.tabInterval;
  const int interval = s.tabInterval;
  for (int k = 0; k < 256; ++k) {
    int stop = (k / interval + 1) * interval;
    s.tabTable[k] = static_cast<uint8_t>(stop <= 255 ? stop : interval);
  }
}

}  // namespace zu
