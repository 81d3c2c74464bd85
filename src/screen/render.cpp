// Text window rendering. Lines are laid out into the off-screen
// WindowShadow and copied to the screen by whole rows; the update does the
// least work the cursor movement and the request flags allow.
#include "screen/render.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "screen/video.h"
#include "state/editor.h"
#include "text/chars.h"
#include "text/gap_buffer.h"

namespace zu {

namespace {

// The window's rows are the screen's width.
size_t rowCells(const Editor& ed) { return static_cast<size_t>(ed.screen.columns); }

uint8_t* shadowRow(Editor& ed, int row) { return ed.render.windowShadow.data() + row * rowCells(ed) * 2; }
uint32_t* shadowChars(Editor& ed, int row) { return ed.render.shadowChars.data() + row * rowCells(ed); }
uint8_t& shadowCharRow(Editor& ed, int row) { return ed.render.shadowCharRows[static_cast<size_t>(row)]; }

void blankShadowRow(Editor& ed, int row) {
  uint8_t* cells = shadowRow(ed, row);
  for (size_t c = 0; c < rowCells(ed); ++c) {
    cells[c * 2] = ' ';
    cells[c * 2 + 1] = kAttrNormal;
  }
  // Most rows are byte text: their plane is already all 0.
  uint8_t& charRow = shadowCharRow(ed, row);
  if (charRow != 0) {
    std::memset(shadowChars(ed, row), 0, rowCells(ed) * sizeof(uint32_t));
    charRow = 0;
  }
}

// `count` shadow rows from row `from` to row `to`, their planes with them;
// a plane all 0 is not copied.
void moveShadowRows(Editor& ed, int to, int from, int count) {
  const size_t n = rowCells(ed);
  std::memmove(shadowRow(ed, to), shadowRow(ed, from), static_cast<size_t>(count) * n * 2);
  uint8_t* flags = ed.render.shadowCharRows.data();
  if (std::all_of(flags + from, flags + from + count, [](uint8_t f) { return f != 0; })) {
    // Characters in every row (a UTF-8 text): the planes move in one piece.
    std::memmove(shadowChars(ed, to), shadowChars(ed, from), static_cast<size_t>(count) * n * sizeof(uint32_t));
    std::memmove(flags + to, flags + from, static_cast<size_t>(count));
    return;
  }
  auto one = [&](int i) {
    const int source = from + i;
    const int target = to + i;
    if (shadowCharRow(ed, source) != 0) {
      std::memcpy(shadowChars(ed, target), shadowChars(ed, source), n * sizeof(uint32_t));
    } else if (shadowCharRow(ed, target) != 0) {
      std::memset(shadowChars(ed, target), 0, n * sizeof(uint32_t));
    }
    shadowCharRow(ed, target) = shadowCharRow(ed, source);
  };
  // In the order that reads every row before it is overwritten.
  if (to < from) {
    for (int i = 0; i < count; ++i) one(i);
  } else {
    for (int i = count - 1; i >= 0; --i) one(i);
  }
}

// A character of several bytes at column x of the line: its cells, or
// blanks where a window edge cuts a wide one. Returns its columns; charRow
// is set when a cell gets a character.
int32_t layoutChar(uint8_t* cells, uint32_t* chars, uint8_t& charRow, const CharShape& s, int32_t x, int32_t left,
                   int32_t right) {
  for (int32_t i = 0; i < s.columns; ++i) {
    const int32_t col = x + i;
    if (col < left || col > right) continue;
    const bool whole = x >= left && x + s.columns - 1 <= right;
    const int32_t c = col - left;
    cells[c * 2 + 1] = kAttrNormal;
    if (!whole) {
      cells[c * 2] = ' ';
      chars[c] = 0;
    } else if (i == 0) {
      cells[c * 2] = kCodePointByte;
      chars[c] = s.cell;
      charRow = 1;
    } else {
      cells[c * 2] = ' ';
      chars[c] = kCellWideTail;
      charRow = 1;
    }
  }
  return s.columns;
}

// Index of the CR of the first line end at or after index p, or of the end
// mark, whichever comes first; p lies after the gap or on a line that ends
// before it.
uint32_t lineEndFrom(const Editor& ed, uint32_t p) {
  const uint8_t* mem = ed.memory.data();
  const uint32_t limit = ed.text.textEnd.at;
  for (;;) {
    const void* cr = p < limit ? std::memchr(mem + p, kCR, limit - p) : nullptr;
    if (cr == nullptr) return limit;
    p = static_cast<uint32_t>(static_cast<const uint8_t*>(cr) - mem);
    if (mem[p + 1] == kLF) return p;
    ++p;
  }
}

// Lays out the line at drawLine into WindowShadow row drawRow, from column
// `column` (drawLine a point of the line with that column). The
// cursor-line variant jumps the gap when it reaches gapStart. Afterwards
// drawLine is the start of the next line (or just past the end mark), unless
// the caller wants only the row (findNext false). Returns true when more text
// follows, false when the line ended the text.
bool layoutLine(Editor& ed, bool cursorLine, int32_t column = 0, bool findNext = true) {
  const uint8_t* mem = ed.memory.data();
  const GapBuffer& t = ed.text;
  uint8_t* cells = shadowRow(ed, ed.render.drawRow);
  uint32_t* chars = shadowChars(ed, ed.render.drawRow);
  // Blank first: tab gaps and the rest of the row after the line end stay blank.
  blankShadowRow(ed, ed.render.drawRow);
  const int32_t left = ed.active.viewLeft;
  const int32_t right = left + ed.screen.columns - 1;
  auto step = [&](HugePtr p) {
    if (cursorLine && p == t.gapStart) return t.gapEnd;
    return p;
  };
  HugePtr p = step(ed.render.drawLine);
  int32_t x = column;
  for (;;) {
    if (x > right) {
      if (!findNext) return true;
      // Nothing more to show: only the line's end is wanted, found at the
      // speed of a byte search. Before the gap on the cursor's line, the
      // line can end only where a CR stands before the gap and its LF after.
      if (cursorLine && p < t.gapStart) {
        if (mem[(t.gapStart - 1).at] == kCR && mem[t.gapEnd.at] == kLF) {
          ed.render.drawLine = t.gapEnd + 1;
          return true;
        }
        p = t.gapEnd;
      }
      const uint32_t end = lineEndFrom(ed, p.at);
      if (mem[end] == kEndMark) {
        ed.render.drawLine = HugePtr(end + 1);
        return false;
      }
      ed.render.drawLine = HugePtr(end + 2);
      return true;
    }
    uint8_t b = mem[p.at];
    if (b == kEndMark) {
      ed.render.drawLine = p + 1;
      return false;
    }
    HugePtr next = step(p + 1);
    if (b == kCR && mem[next.at] == kLF) {
      ed.render.drawLine = step(next + 1);
      return true;
    }
    if (b == kTab) {
      int32_t stop = nextTabStop(ed, x);
      x = stop > x ? stop : x + 1;
    } else if (b >= 0x80 && ed.utf8) {
      // A character never spans the gap: the cursor stands between characters.
      const uint8_t* end = mem + (cursorLine && p < t.gapStart ? t.gapStart : t.textEnd).at;
      const CharShape s = charShapeAt(mem + p.at, end, true);
      if (s.bytes > 1) {
        x += layoutChar(cells, chars, shadowCharRow(ed, ed.render.drawRow), s, x, left, right);
        p = step(p + s.bytes);
        continue;
      }
      if (x >= left && x <= right) {
        cells[(x - left) * 2] = b;
        cells[(x - left) * 2 + 1] = kAttrNormal;
      }
      ++x;
    } else {
      if (x >= left && x <= right) {
        cells[(x - left) * 2] = b;
        cells[(x - left) * 2 + 1] = kAttrNormal;
      }
      ++x;
    }
    p = next;
  }
}

// Finds the window's first line: drawLine, drawRow 0.
void findTopLine(Editor& ed) {
  ed.render.drawRow = ed.active.cursorRow;
  locateTopLine(ed);
  ed.render.drawRow = 0;
}

void copyWindow(Editor& ed) {
  copyRows(ed, ed.render.windowShadow.data(), ed.render.shadowChars.data(), ed.render.shadowCharRows.data(),
           ed.windows.windowTop, ed.windows.windowHeight);
}

void redrawWindow(Editor& ed) {
  const int height = ed.windows.windowHeight;
  const int cursorRow = ed.active.cursorRow;
  findTopLine(ed);
  int row = 0;
  for (; row < cursorRow; ++row) {
    ed.render.drawRow = row;
    layoutLine(ed, false);
  }
  ed.render.drawRow = row;
  const LinePoint point = cursorLinePoint(ed, ed.active.viewLeft);
  ed.render.drawLine = point.at;
  bool more = layoutLine(ed, true, point.column);
  for (++row; row < height; ++row) {
    ed.render.drawRow = row;
    if (more) {
      more = layoutLine(ed, false);
    } else {
      blankShadowRow(ed, row);
    }
  }
  copyWindow(ed);
}

// The window now starts one line later: the image moves up one row and the
// new bottom row is laid out.
void scrollWindowUp(Editor& ed) {
  const int height = ed.windows.windowHeight;
  moveShadowRows(ed, 0, 1, height - 1);
  int bottom = height - 1;
  if (locateBottomLine(ed) != 0) {
    blankShadowRow(ed, bottom);
  } else {
    ed.render.drawRow = bottom;
    layoutLine(ed, ed.active.cursorRow == bottom);
  }
  copyWindow(ed);
}

// The window now starts one line earlier: the image moves down one row and
// the new top row is laid out.
void scrollWindowDown(Editor& ed) {
  const int height = ed.windows.windowHeight;
  moveShadowRows(ed, 1, 0, height - 1);
  findTopLine(ed);
  layoutLine(ed, ed.active.cursorRow == 0);
  copyWindow(ed);
}

void redrawCursorLine(Editor& ed) {
  // From the start of its line, or from a point of it that the column count
  // left nearer the window's left edge.
  const LinePoint point = cursorLinePoint(ed, ed.active.viewLeft);
  ed.render.drawLine = point.at;
  int row = ed.active.cursorRow;
  ed.render.drawRow = row;
  layoutLine(ed, true, point.column, false);
  copyRows(ed, shadowRow(ed, row), shadowChars(ed, row), &shadowCharRow(ed, row), ed.windows.windowTop + row, 1);
}

}  // namespace

void updateHorizontalView(Editor& ed) {
  FileBufferState& a = ed.active;
  // In steps of ten; near the start of the line the view goes back to column 0.
  const int32_t k = ed.text.cursorColumn;
  const int32_t width = ed.screen.columns;
  if (k - a.viewLeft > width - 1) a.viewLeft = k - k % 10 - (width - 10);
  if (k < width - 20) {
    a.viewLeft = 0;
  } else if (k - a.viewLeft < 0) {
    a.viewLeft = k - k % 10;
  }
  a.viewRight = a.viewLeft + width - 1;
}

void screenUpdate(Editor& ed) {
  FileBufferState& a = ed.active;
  updateHorizontalView(ed);
  if (ed.render.redraw == Redraw::Window || a.viewLeft != a.lastViewLeft) {
    redrawWindow(ed);
  } else {
    int64_t d = (int64_t{a.lastLineNumber} - a.lineNumber) - a.lastCursorRow + a.cursorRow;
    if (d == 0) {
      if (ed.render.redraw == Redraw::Line) redrawCursorLine(ed);
    } else if (d == 1) {
      scrollWindowDown(ed);
    } else if (d == -1) {
      scrollWindowUp(ed);
    } else {
      redrawWindow(ed);
    }
  }
  placeTextCursor(ed, ed.text.cursorColumn - a.viewLeft, ed.windows.windowTop + a.cursorRow);
  a.lastViewLeft = a.viewLeft;
  a.lastLineNumber = a.lineNumber;
  a.lastCursorRow = a.cursorRow;
}

void placeTextCursor(Editor& ed, int column, int row) {
  if (ed.text.keepDesiredColumn) {
    ed.text.keepDesiredColumn = false;
  } else {
    ed.active.desiredColumn = ed.text.cursorColumn;
  }
  setCursor(ed, column, row);
  ed.render.lastCursorColumn = column;
  ed.render.lastCursorRow = row;
}

}  // namespace zu
