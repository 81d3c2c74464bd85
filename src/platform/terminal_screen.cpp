// The screen writer: video memory to terminal bytes, changed cells only.
#include "platform/terminal_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace zu {

namespace {

constexpr int kWindowTop = 3;       // the text window: the rows that scroll
constexpr int kWindowBottom = 24;
constexpr int kRowBytes = kScreenCols * 2;
constexpr int kMaxShift = 8;         // longest insert or delete of characters tried

// Cells that look the same compare equal: NUL shows as a blank, blink is ignored.
inline void normalise(const uint8_t* in, uint8_t* out, int cells) {
  for (int i = 0; i < cells; ++i) {
    out[2 * i] = in[2 * i] == 0 ? 0x20 : in[2 * i];
    out[2 * i + 1] = in[2 * i + 1] & 0x7F;
  }
}

inline bool isBlankNormal(const uint8_t* cell) { return cell[0] == 0x20 && cell[1] == 0x07; }

inline bool sameCell(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1]; }

void blankCells(uint8_t* row, int from, int to) {
  for (int c = from; c < to; ++c) {
    row[2 * c] = 0x20;
    row[2 * c + 1] = 0x07;
  }
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A count-taking operation: the single form for one, else the counted form,
// else the single form repeated.
std::string counted(const std::string& one, const TerminalCaps::Param1& many, int n) {
  if (n == 1 && !one.empty()) return one;
  if (many) return many(n);
  return repeat(one, n);
}

}  // namespace

std::string TerminalCaps::withoutCountOfOne(std::string s) {
  // ANSI control sequences count 1 when the count is left out: ESC [ 1 C is ESC [ C.
  if (s.size() == 4 && s[0] == '\x1b' && s[1] == '[' && s[2] == '1' && s[3] >= '@' && s[3] <= '~') s.erase(2, 1);
  return s;
}

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

TerminalCaps TerminalCaps::ansi() {
  auto fmt1 = [](const char* pattern) {
    return [pattern](int n) {
      char buf[32];
      std::snprintf(buf, sizeof buf, pattern, n);
      return withoutCountOfOne(buf);
    };
  };
  TerminalCaps c;
  c.cup = [](int row, int column) {
    char buf[32];
    if (column == 0) std::snprintf(buf, sizeof buf, "\x1b[%dH", row + 1);
    else std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, column + 1);
    return std::string(buf);
  };
  c.hpa = [](int column) { return "\x1b[" + std::to_string(column + 1) + "G"; };
  c.vpa = [](int row) { return "\x1b[" + std::to_string(row + 1) + "d"; };
  c.cuf = fmt1("\x1b[%dC");
  c.cub = fmt1("\x1b[%dD");
  c.cuu = fmt1("\x1b[%dA");
  c.cud = fmt1("\x1b[%dB");
  c.ich = fmt1("\x1b[%d@");
  c.dch = fmt1("\x1b[%dP");
  c.il = fmt1("\x1b[%dL");
  c.dl = fmt1("\x1b[%dM");
  c.csr = [](int top, int bottom) { return "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r"; };
  c.setaf = [](int n) { return n < 8 ? "\x1b[3" + std::to_string(n) + "m" : "\x1b[9" + std::to_string(n - 8) + "m"; };
  c.setab = [](int n) { return n < 8 ? "\x1b[4" + std::to_string(n) + "m" : "\x1b[10" + std::to_string(n - 8) + "m"; };
  c.dch1 = "\x1b[P";
  c.il1 = "\x1b[L";
  c.dl1 = "\x1b[M";
  c.el = "\x1b[K";
  c.ind = "\n";
  c.ri = "\x1bM";
  c.clear = "\x1b[H\x1b[2J";
  c.sgr0 = "\x1b[m";
  c.rev = "\x1b[7m";
  c.bold = "\x1b[1m";
  return c;
}

ScreenWriter::ScreenWriter(TerminalCaps caps, ColourDepth depth, bool utf8)
    : caps_(std::move(caps)), depth_(depth), utf8_(utf8) {
  blankCells(shown_.data(), 0, kScreenRows * kScreenCols);
}

void ScreenWriter::setSize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  fullRedraw_ = true;
}

std::string ScreenWriter::glyph(uint8_t ch) const {
  std::string s;
  appendGlyph(s, ch);
  return s;
}

void ScreenWriter::appendGlyph(std::string& out, uint8_t ch) const {
  if (utf8_) appendUtf8(out, cp437ToUnicode(ch));
  else if (ch > 0x20 && ch < 0x7F) out += static_cast<char>(ch);
  else out += (ch == 0x00 || ch == 0x20) ? ' ' : '?';
}

// The shortest way on this row from column `from` (-1: unknown) to `column`;
// false when there is none without absolute addressing.
bool ScreenWriter::horizontalMove(int from, int column, std::string& out) const {
  bool have = false;
  auto consider = [&](std::string candidate) {
    if (!have || candidate.size() < out.size()) {
      out = std::move(candidate);
      have = true;
    }
  };
  if (column == 0) consider("\r");
  else if (caps_.cuf) consider("\r" + caps_.cuf(column));
  if (caps_.hpa) consider(caps_.hpa(column));
  if (from >= 0) {
    int d = column - from;
    if (d == 0) consider(std::string());
    else if (d > 0 && caps_.cuf) consider(caps_.cuf(d));
    else if (d < 0 && -d <= 3) consider(std::string(static_cast<size_t>(-d), '\b'));
    else if (d < 0 && caps_.cub) consider(caps_.cub(-d));
  }
  return have;
}

void ScreenWriter::moveTo(State& s, int row, int column) const {
  if (s.row == row && s.column == column) return;
  std::string best;
  bool have = false;
  auto consider = [&](std::string candidate) {
    if (!have || candidate.size() < best.size()) {
      best = std::move(candidate);
      have = true;
    }
  };
  if (caps_.cup) consider(caps_.cup(row, column));
  std::string h;
  if (s.row == row) {
    if (horizontalMove(s.column, column, h)) consider(h);
  } else if (s.row >= 0) {
    std::string v;
    int d = row - s.row;
    if (d > 0 && caps_.cud) v = caps_.cud(d);
    if (d < 0 && caps_.cuu) v = caps_.cuu(-d);
    if (caps_.vpa && (v.empty() || caps_.vpa(row).size() < v.size())) v = caps_.vpa(row);
    if (!v.empty() && horizontalMove(s.column, column, h)) consider(v + h);
  }
  s.out += best;
  s.row = row;
  s.column = column;
}

void ScreenWriter::setStyle(State& s, const CellStyle& target) const {
  if (s.styleKnown && s.style == target) return;
  CellStyle base = s.style;
  bool isDefault = target.defaultColours && !target.reverse && !target.bold;
  bool mustReset = !s.styleKnown || isDefault || (base.reverse && !target.reverse) || (base.bold && !target.bold) ||
                   (!base.defaultColours && target.defaultColours);
  if (mustReset) {
    s.out += caps_.sgr0;
    base = CellStyle{};
  }
  if (target.reverse && !base.reverse) s.out += caps_.rev;
  if (target.bold && !base.bold) s.out += caps_.bold;
  if (!target.defaultColours) {
    if ((base.defaultColours || base.foreground != target.foreground) && caps_.setaf) s.out += caps_.setaf(target.foreground);
    if ((base.defaultColours || base.background != target.background) && caps_.setab) s.out += caps_.setab(target.background);
  }
  s.style = target;
  s.styleKnown = true;
}

void ScreenWriter::writeCell(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int column) const {
  shownRow[2 * column] = newRow[2 * column];
  shownRow[2 * column + 1] = newRow[2 * column + 1];
  // Without the newline glitch the bottom-right cell would scroll the screen.
  if (caps_.autoMargin && !caps_.eatNewlineGlitch && row == rows_ - 1 && column == columns_ - 1) return;
  moveTo(s, row, column);
  setStyle(s, styleOf(newRow[2 * column + 1]));
  appendGlyph(s.out, newRow[2 * column]);
  if (column + 1 >= columns_) {
    // At the right margin the cursor waits to wrap: its column is no longer known.
    s.column = -1;
    if (caps_.autoMargin && !caps_.eatNewlineGlitch) s.row = -1;
  } else {
    ++s.column;
  }
}

void ScreenWriter::plainRow(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, bool useEl) const {
  int columns = std::min(columns_, kScreenCols);
  int end = columns;
  if (useEl) {
    int t = columns;
    while (t > 0 && isBlankNormal(newRow + 2 * (t - 1))) --t;
    bool oldHasText = false;
    for (int c = t; c < columns; ++c) oldHasText = oldHasText || !isBlankNormal(shownRow + 2 * c);
    if (!oldHasText) useEl = false;
    else end = t;
  }
  int c = 0;
  while (c < end) {
    if (sameCell(shownRow + 2 * c, newRow + 2 * c)) {
      // Rewriting a few equal cells is cheaper than moving over them.
      bool bridged = false;
      if (s.row == row && s.column == c && s.styleKnown) {
        int d = c;
        while (d < end && d < c + 3 && sameCell(shownRow + 2 * d, newRow + 2 * d) &&
               styleOf(newRow[2 * d + 1]) == s.style && newRow[2 * d] < 0x80) {
          ++d;
        }
        if (d < end && d < c + 3 && !sameCell(shownRow + 2 * d, newRow + 2 * d)) {
          for (int i = c; i < d; ++i) writeCell(s, shownRow, newRow, row, i);
          c = d;
          bridged = true;
        }
      }
      if (!bridged) ++c;
      continue;
    }
    writeCell(s, shownRow, newRow, row, c);
    ++c;
  }
  if (useEl) {
    moveTo(s, row, end);
    setStyle(s, CellStyle{});
    s.out += caps_.el;
    blankCells(shownRow, end, columns);
  }
}

void ScreenWriter::updateRow(State& s, int row, const uint8_t* newRow) {
  uint8_t* shown = shown_.data() + row * kRowBytes;
  if (std::memcmp(shown, newRow, kRowBytes) == 0) return;
  int columns = std::min(columns_, kScreenCols);
  int first = 0;
  while (first < columns && sameCell(shown + 2 * first, newRow + 2 * first)) ++first;
  if (first >= columns) {
    std::memcpy(shown, newRow, kRowBytes);  // differences beyond the terminal's width
    return;
  }

  // Candidates are built after an empty output, so copying states stays cheap.
  std::string before = std::move(s.out);
  s.out.clear();
  State best = s;
  std::array<uint8_t, kRowBytes> bestRow;
  std::memcpy(bestRow.data(), shown, kRowBytes);
  plainRow(best, bestRow.data(), newRow, row, false);

  auto tryPlan = [&](auto&& prepare) {
    State t = s;
    t.out.clear();
    std::array<uint8_t, kRowBytes> r;
    std::memcpy(r.data(), shown, kRowBytes);
    if (!prepare(t, r.data())) return;
    plainRow(t, r.data(), newRow, row, !caps_.el.empty());
    if (t.out.size() < best.out.size()) {
      best = std::move(t);
      bestRow = r;
    }
  };
  if (!caps_.el.empty()) tryPlan([](State&, uint8_t*) { return true; });

  // A line that shifted right or left by a few cells: insert or delete them.
  bool oldHasText = false;  // nothing to shift on a row that was blank from here
  for (int c = first; c < columns && !oldHasText; ++c) oldHasText = !isBlankNormal(shown + 2 * c);
  bool wideEnough = columns_ >= kScreenCols && oldHasText;
  for (int k = 1; wideEnough && k <= kMaxShift && first + k < columns; ++k) {
    if (caps_.ich || !caps_.ich1.empty()) {
      tryPlan([&](State& t, uint8_t* r) {
        // Cells pushed past column 79 must be blank on a wider terminal.
        if (columns_ > kScreenCols) {
          for (int c = kScreenCols - k; c < kScreenCols; ++c) if (!isBlankNormal(r + 2 * c)) return false;
        }
        moveTo(t, row, first);
        setStyle(t, CellStyle{});
        t.out += counted(caps_.ich1, caps_.ich, k);
        std::memmove(r + 2 * (first + k), r + 2 * first, static_cast<size_t>(2 * (kScreenCols - first - k)));
        blankCells(r, first, first + k);
        return true;
      });
    }
    if (caps_.dch || !caps_.dch1.empty()) {
      tryPlan([&](State& t, uint8_t* r) {
        moveTo(t, row, first);
        setStyle(t, CellStyle{});
        t.out += counted(caps_.dch1, caps_.dch, k);
        std::memmove(r + 2 * first, r + 2 * (first + k), static_cast<size_t>(2 * (kScreenCols - first - k)));
        blankCells(r, kScreenCols - k, kScreenCols);
        return true;
      });
    }
  }
  s = std::move(best);
  s.out.insert(0, before);
  std::memcpy(shown, bestRow.data(), kRowBytes);
}

bool ScreenWriter::shiftRows(State& s, int top, int bottom, int k) {
  int lines = k > 0 ? k : -k;
  int last = rows_ - 1;
  bool lineOps = (caps_.dl || !caps_.dl1.empty()) && (caps_.il || !caps_.il1.empty());
  bool regionOps = caps_.csr && !caps_.ind.empty() && !caps_.ri.empty();
  if (!lineOps && !regionOps) return false;
  setStyle(s, CellStyle{});  // lines brought in are blank in the current colours
  if (lineOps) {
    if (k > 0) {
      moveTo(s, top, 0);
      s.out += counted(caps_.dl1, caps_.dl, lines);
      s.column = -1;
      if (bottom < last) {
        moveTo(s, bottom - lines + 1, 0);
        s.out += counted(caps_.il1, caps_.il, lines);
        s.column = -1;
      }
    } else {
      if (bottom < last) {
        moveTo(s, bottom - lines + 1, 0);
        s.out += counted(caps_.dl1, caps_.dl, lines);
        s.column = -1;
      }
      moveTo(s, top, 0);
      s.out += counted(caps_.il1, caps_.il, lines);
      s.column = -1;
    }
  } else {
    s.out += caps_.csr(top, bottom);
    s.row = s.column = -1;
    if (k > 0) {
      moveTo(s, bottom, 0);
      s.out += repeat(caps_.ind, lines);
    } else {
      moveTo(s, top, 0);
      s.out += repeat(caps_.ri, lines);
    }
    s.out += caps_.csr(0, last);
    s.row = s.column = -1;
  }
  uint8_t* base = shown_.data();
  if (k > 0) {
    std::memmove(base + top * kRowBytes, base + (top + lines) * kRowBytes, static_cast<size_t>((bottom - top + 1 - lines) * kRowBytes));
    blankCells(base + (bottom - lines + 1) * kRowBytes, 0, lines * kScreenCols);
  } else {
    std::memmove(base + (top + lines) * kRowBytes, base + top * kRowBytes, static_cast<size_t>((bottom - top + 1 - lines) * kRowBytes));
    blankCells(base + top * kRowBytes, 0, lines * kScreenCols);
  }
  return true;
}

void ScreenWriter::scrollRegion(State& s, const uint8_t* video) {
  if (rows_ < kScreenRows || columns_ < kScreenCols) return;
  const uint8_t* shown = shown_.data();
  auto rowOf = [](const uint8_t* base, int r) { return base + r * kRowBytes; };
  int changed = 0;
  for (int r = kWindowTop; r <= kWindowBottom; ++r) changed += std::memcmp(rowOf(video, r), rowOf(shown, r), kRowBytes) != 0;
  if (changed < 3) return;
  auto textCells = [&](int r) {
    int n = 0;
    for (int c = 0; c < kScreenCols; ++c) n += !isBlankNormal(rowOf(video, r) + 2 * c);
    return n;
  };

  int bestGain = 0, bestTop = 0, bestBottom = 0, bestK = 0;
  const int span = kWindowBottom - kWindowTop;
  for (int k = -span; k <= span; ++k) {
    if (k == 0) continue;
    int runStart = -1, gain = 0;
    for (int r = kWindowTop; r <= kWindowBottom + 1; ++r) {
      int from = r + k;
      bool match = r <= kWindowBottom && from >= kWindowTop && from <= kWindowBottom &&
                   std::memcmp(rowOf(video, r), rowOf(shown, from), kRowBytes) == 0;
      if (match) {
        if (runStart < 0) {
          runStart = r;
          gain = 0;
        }
        if (std::memcmp(rowOf(video, r), rowOf(shown, r), kRowBytes) != 0) gain += textCells(r);
      } else if (runStart >= 0) {
        if (gain > bestGain) {
          bestGain = gain;
          bestK = k;
          bestTop = k > 0 ? runStart : runStart + k;  // the rows the moved lines come from and go to
          bestBottom = k > 0 ? r - 1 + k : r - 1;
        }
        runStart = -1;
      }
    }
  }
  if (bestGain > 12) shiftRows(s, bestTop, bestBottom, bestK);
}

void ScreenWriter::clearScreen(State& s) {
  setStyle(s, CellStyle{});
  s.out += caps_.clear;
  s.row = 0;
  s.column = 0;
  blankCells(shown_.data(), 0, kScreenRows * kScreenCols);
}

std::string ScreenWriter::update(const uint8_t* video, int cursorRow, int cursorColumn) {
  State& s = state_;
  s.out.clear();
  if (fullRedraw_) {
    s.styleKnown = false;
    clearScreen(s);
    fullRedraw_ = false;
  }
  std::array<uint8_t, kVideoBytes> v;
  normalise(video, v.data(), kScreenRows * kScreenCols);
  scrollRegion(s, v.data());
  int rows = std::min(rows_, kScreenRows);
  int row = std::clamp(cursorRow, 0, rows - 1);
  int column = std::clamp(cursorColumn, 0, std::min(columns_, kScreenCols) - 1);

  // Rows top to bottom, or the text window first and the top rows last:
  // whichever order needs fewer cursor moves and attribute changes.
  State start = s;
  std::array<uint8_t, kVideoBytes> startShown = shown_;
  for (int r = 0; r < rows; ++r) updateRow(s, r, v.data() + r * kRowBytes);
  moveTo(s, row, column);
  if (rows > kWindowTop) {
    State topDown = std::move(s);
    std::array<uint8_t, kVideoBytes> topDownShown = shown_;
    s = std::move(start);
    shown_ = startShown;
    for (int r = kWindowTop; r < rows; ++r) updateRow(s, r, v.data() + r * kRowBytes);
    for (int r = 0; r < kWindowTop; ++r) updateRow(s, r, v.data() + r * kRowBytes);
    moveTo(s, row, column);
    if (topDown.out.size() <= s.out.size()) {
      s = std::move(topDown);
      shown_ = topDownShown;
    }
  }
  return s.out;
}

}  // namespace zu
