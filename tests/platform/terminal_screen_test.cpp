// The screen writer: what it sends for the editor's common screen changes
// (byte counts that keep the editor quick over a slow line), and that what
// it sends really shows video memory, checked through a small ANSI terminal
// and through libvterm.
#include "platform/terminal_screen.h"

#include <gtest/gtest.h>
#include <vterm.h>
#include <wchar.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace zu {
namespace {

// Enough of an xterm to run what ScreenWriter sends with TerminalCaps::ansi().
// Cells erased, cleared, inserted or brought in by a scroll take the pen, as
// on real terminals: xterm keeps its colours there, libvterm its reverse and
// bold too. Only an erase in the plain pen leaves cells that look blank
// everywhere.
class AnsiTerminal {
 public:
  static constexpr char32_t kTail = 0xFFFF;  // the second cell of a wide character
  struct Cell {
    char32_t glyph = U' ';
    CellStyle style;
  };
  int rows = 25, cols = 80;
  std::vector<Cell> cells = std::vector<Cell>(25 * 80);
  int row = 0, col = 0;
  bool pendingWrap = false;
  int top = 0, bottom = 24;
  CellStyle pen;
  bool delayedWrap = true;  // false: the cursor wraps as soon as the last column is written

  Cell& at(int r, int c) { return cells[static_cast<size_t>(r * cols + c)]; }
  Cell erased() const { return Cell{U' ', pen}; }

  void run(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i + 1);
      } else if (b == '\r') {
        col = 0; pendingWrap = false; ++i;
      } else if (b == '\n') {
        lineFeed(); ++i;
      } else if (b == '\b') {
        if (col > 0) --col;
        pendingWrap = false; ++i;
      } else {
        char32_t c = b;
        size_t n = 1;
        if (b >= 0xF0) { c = b & 0x07; n = 4; }
        else if (b >= 0xE0) { c = b & 0x0F; n = 3; }
        else if (b >= 0xC0) { c = b & 0x1F; n = 2; }
        for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        print(c);
        i += n;
      }
    }
  }

 private:
  void lineFeed() {
    pendingWrap = false;
    if (row == bottom) scrollUp(top, bottom, 1);
    else if (row < rows - 1) ++row;
  }
  void scrollUp(int t, int b, int n) {
    for (int k = 0; k < n; ++k) {
      for (int r = t; r < b; ++r) for (int c = 0; c < cols; ++c) at(r, c) = at(r + 1, c);
      for (int c = 0; c < cols; ++c) at(b, c) = erased();
    }
  }
  void scrollDown(int t, int b, int n) {
    for (int k = 0; k < n; ++k) {
      for (int r = b; r > t; --r) for (int c = 0; c < cols; ++c) at(r, c) = at(r - 1, c);
      for (int c = 0; c < cols; ++c) at(t, c) = erased();
    }
  }
  // Writing over half of a wide character blanks its other half.
  void breakWide(int r, int c) {
    if (at(r, c).glyph == kTail && c > 0) at(r, c - 1) = Cell{};
    if (c + 1 < cols && at(r, c + 1).glyph == kTail) at(r, c + 1) = Cell{};
  }
  void print(char32_t c) {
    if (pendingWrap) {
      col = 0;
      lineFeed();
    }
    ASSERT_NE(::wcwidth(static_cast<wchar_t>(c)), 0) << "a zero-width character sent";
    if (c >= 0x80 && ::wcwidth(static_cast<wchar_t>(c)) == 2) {
      ASSERT_LT(col, cols - 1) << "a wide character at the last column";
      breakWide(row, col);
      breakWide(row, col + 1);
      at(row, col) = Cell{c, pen};
      at(row, col + 1) = Cell{kTail, pen};
      col += 2;
      if (col == cols) {
        col = cols - 1;
        pendingWrap = true;
      }
      return;
    }
    breakWide(row, col);
    at(row, col) = Cell{c, pen};
    if (col < cols - 1) {
      ++col;
    } else if (delayedWrap) {
      pendingWrap = true;
    } else {
      col = 0;
      lineFeed();
    }
  }
  size_t escape(const std::string& s, size_t i) {
    pendingWrap = false;
    if (s[i] == 'M') {  // reverse index
      if (row == top) scrollDown(top, bottom, 1);
      else if (row > 0) --row;
      return i + 1;
    }
    EXPECT_EQ(s[i], '[') << "unexpected escape";
    ++i;
    std::vector<int> p;
    int v = -1;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
      if (s[i] == ';') { p.push_back(v); v = -1; }
      else v = (v < 0 ? 0 : v) * 10 + (s[i] - '0');
      ++i;
    }
    p.push_back(v);
    char f = s[i];
    auto arg = [&](size_t k, int def) { return k < p.size() && p[k] >= 0 ? p[k] : def; };
    int n = arg(0, 1);
    switch (f) {
      case 'H': row = arg(0, 1) - 1; col = arg(1, 1) - 1; break;
      case 'G': col = n - 1; break;
      case 'd': row = n - 1; break;
      case 'C': col = std::min(cols - 1, col + n); break;
      case 'D': col = std::max(0, col - n); break;
      case 'A': row = std::max(0, row - n); break;
      case 'B': row = std::min(rows - 1, row + n); break;
      case '@':
        if (at(row, col).glyph == kTail) breakWide(row, col);
        if (cols - n > col && at(row, cols - n).glyph == kTail) at(row, cols - n - 1) = Cell{};
        for (int c = cols - 1; c >= col; --c) at(row, c) = c - n >= col ? at(row, c - n) : erased();
        break;
      case 'P':
        if (at(row, col).glyph == kTail) at(row, col - 1) = Cell{};
        if (col + n < cols && at(row, col + n).glyph == kTail) at(row, col + n) = Cell{};
        for (int c = col; c < cols; ++c) at(row, c) = c + n < cols ? at(row, c + n) : erased();
        break;
      case 'L': if (row >= top && row <= bottom) scrollDown(row, bottom, n); col = 0; break;
      case 'M': if (row >= top && row <= bottom) scrollUp(row, bottom, n); col = 0; break;
      case 'K': for (int c = col; c < cols; ++c) at(row, c) = erased(); break;
      case 'J':
        if (arg(0, 0) == 2) {
          for (auto& c : cells) c = erased();
        } else {  // from the cursor to the end of the screen
          for (int c = col; c < cols; ++c) at(row, c) = erased();
          for (int r = row + 1; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) at(r, c) = erased();
          }
        }
        break;
      case 'r': top = arg(0, 1) - 1; bottom = arg(1, rows) - 1; row = col = 0; break;
      case 'm':
        for (size_t k = 0; k < p.size(); ++k) {
          int a = p[k] < 0 ? 0 : p[k];
          if (a == 0) pen = CellStyle{};
          else if (a == 7) pen.reverse = true;
          else if (a == 1) pen.bold = true;
          else if (a >= 30 && a <= 37) { pen.defaultColours = false; pen.foreground = a - 30; }
          else if (a >= 90 && a <= 97) { pen.defaultColours = false; pen.foreground = a - 90 + 8; }
          else if (a >= 40 && a <= 47) { pen.defaultColours = false; pen.background = a - 40; }
          else ADD_FAILURE() << "SGR " << a;
        }
        break;
      default: ADD_FAILURE() << "unexpected final " << f;
    }
    return i + 1;
  }
};

// libvterm as a second terminal: every byte the writer sends runs there too,
// and it must show video memory as well.
class VTermMirror {
 public:
  VTermMirror(int rows = kScreenRows, int columns = kScreenCols) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~VTermMirror() { vterm_free(vt_); }
  VTermMirror(const VTermMirror&) = delete;
  VTermMirror& operator=(const VTermMirror&) = delete;

  void run(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void setSize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
  AnsiTerminal::Cell at(int r, int c) const {
    VTermScreenCell v{};
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &v);
    AnsiTerminal::Cell cell;
    if (v.chars[0] == 0xFFFFFFFFu) cell.glyph = AnsiTerminal::kTail;
    else if (v.chars[0] != 0) cell.glyph = v.chars[0];
    const bool defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&v.fg), defaultBg = VTERM_COLOR_IS_DEFAULT_BG(&v.bg);
    cell.style.defaultColours = defaultFg && defaultBg;
    if (!cell.style.defaultColours) {  // -1: the default one beside a colour
      cell.style.foreground = !defaultFg && VTERM_COLOR_IS_INDEXED(&v.fg) ? v.fg.indexed.idx : -1;
      cell.style.background = !defaultBg && VTERM_COLOR_IS_INDEXED(&v.bg) ? v.bg.indexed.idx : -1;
    }
    cell.style.reverse = v.attrs.reverse != 0;
    cell.style.bold = v.attrs.bold != 0;
    return cell;
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// Every byte the tests' writers send, as one digest printed at the end of
// the run. The builds of the writer's code paths (SSE2 with its AVX2 clone,
// portable, without the clone) must send the very same bytes: run-tests
// compares their digests, which catches a fault that only costs bytes.
class OutputDigest : public ::testing::Environment {
 public:
  static void add(const std::string& bytes) {
    for (unsigned char b : bytes) value_ = (value_ ^ b) * 0x100000001B3ull;
    value_ = (value_ ^ 0x100) * 0x100000001B3ull;  // where an update ends
  }
  void TearDown() override { std::printf("screen writer output digest %016llx\n", static_cast<unsigned long long>(value_)); }

 private:
  static inline uint64_t value_ = 0xCBF29CE484222325ull;
};
[[maybe_unused]] ::testing::Environment* const kOutputDigest = ::testing::AddGlobalTestEnvironment(new OutputDigest);

class Screen {
 public:
  explicit Screen(TerminalCaps caps = TerminalCaps::ansi()) : writer(std::move(caps), ColourDepth::Sixteen, true) {
    for (int i = 0; i < kVideoBytes; i += 2) { video[i] = ' '; video[i + 1] = 0x07; }
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  // Characters of their own from column on, as the editor's window lays
  // them out: a wide one in two cells, its second the tail.
  void putChars(int row, int column, const std::u32string& text) {
    for (char32_t c : text) {
      int cell = row * 80 + column;
      video[cell * 2] = '~';
      video[cell * 2 + 1] = 0x07;
      chars[cell] = kCellCodePoint | c;
      ++column;
      if (::wcwidth(static_cast<wchar_t>(c)) == 2) {
        video[cell * 2 + 2] = ' ';
        video[cell * 2 + 3] = 0x07;
        chars[cell + 1] = kCellWideTail;
        ++column;
      }
    }
  }
  void put(int row, int column, const std::string& text, uint8_t attribute = 0x07) {
    for (size_t i = 0; i < text.size(); ++i) {
      video[row * 160 + (column + static_cast<int>(i)) * 2] = static_cast<uint8_t>(text[i]);
      video[row * 160 + (column + static_cast<int>(i)) * 2 + 1] = attribute;
      chars[row * 80 + column + static_cast<int>(i)] = 0;
    }
  }
  void line(int row, const std::string& text) { put(row, 0, text + std::string(80 - text.size(), ' ')); }
  // The bytes run on both terminals.
  void run(const std::string& out) {
    OutputDigest::add(out);
    term.run(out);
    vterm.run(out);
  }
  std::string show(int cursorRow, int cursorColumn) {
    std::string out = writer.update(video, chars, cursorRow, cursorColumn);
    run(out);
    return out;
  }
  // What a cell of video memory and its character plane must show.
  AnsiTerminal::Cell wanted(int r, int c) const {
    const int cell = r * kScreenCols + c;
    uint32_t plane = chars[cell];
    char32_t glyph = cp437ToUnicode(video[cell * 2]);
    if (plane == kCellWideTail) glyph = AnsiTerminal::kTail;
    else if (plane != 0) glyph = static_cast<char32_t>(plane & ~kCellCodePoint);
    if (plane != 0 && plane != kCellWideTail && ::wcwidth(static_cast<wchar_t>(glyph)) == 0) glyph = U'\u25CC';
    return {glyph, styleFor(video[cell * 2 + 1], ColourDepth::Sixteen)};
  }
  // Both terminals show video memory, the cursor where asked. libvterm
  // always waits to wrap at the right margin: it is left out where the
  // test terminal is made to wrap at once.
  ::testing::AssertionResult terminalShowsVideo(int cursorRow, int cursorColumn) {
    const bool mirrored = term.delayedWrap;
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        const AnsiTerminal::Cell want = wanted(r, c);
        for (const bool onVterm : {false, true}) {
          if (onVterm && !mirrored) continue;
          const AnsiTerminal::Cell cell = onVterm ? vterm.at(r, c) : term.at(r, c);
          if (cell.glyph != want.glyph || !(cell.style == want.style)) {
            return ::testing::AssertionFailure() << (onVterm ? "libvterm: " : "") << "cell " << r << "," << c
                                                 << " shows " << describe(cell) << " for " << describe(want);
          }
        }
      }
    }
    if (term.row != cursorRow || term.col != cursorColumn) {
      return ::testing::AssertionFailure() << "cursor at " << term.row << "," << term.col;
    }
    if (mirrored && (vterm.cursor().row != cursorRow || vterm.cursor().col != cursorColumn)) {
      return ::testing::AssertionFailure() << "libvterm: cursor at " << vterm.cursor().row << "," << vterm.cursor().col;
    }
    return ::testing::AssertionSuccess();
  }
  static std::string describe(const AnsiTerminal::Cell& cell) {
    char glyph[16];
    std::snprintf(glyph, sizeof glyph, "U+%04X", static_cast<unsigned>(cell.glyph));
    const CellStyle& style = cell.style;
    std::string d = std::string(glyph) + (style.defaultColours ? " in default colours"
                                                               : " in colours " + std::to_string(style.foreground) + " on " +
                                                                     std::to_string(style.background));
    if (style.reverse) d += ", reverse";
    if (style.bold) d += ", bold";
    return d;
  }

  uint8_t video[kVideoBytes];
  uint32_t chars[kVideoCells] = {};
  ScreenWriter writer;
  AnsiTerminal term;
  VTermMirror vterm;
};

// The editor's screen: title, status line, a window of text lines.
void editorScreen(Screen& s, int firstLine) {
  s.put(0, 0, "            ZU - Program Text Editor                                      V1.05 ", 0x70);
  s.line(1, "Editing file m.txt");
  s.put(2, 0, "       ");
  s.put(2, 7, "INSERT", 0x70);
  s.put(2, 17, "COL=1", 0x70);
  s.put(2, 28, "LINE=" + std::to_string(firstLine), 0x70);
  s.put(2, 42, "CHARS=12000", 0x70);
  s.put(2, 57, "FREE=964256", 0x70);
  for (int r = 3; r < 25; ++r) s.line(r, "line " + std::to_string(firstLine + r - 3) + " of some sample text");
}

TEST(ScreenWriter, TypingACharacterInALine) {
  Screen s;
  editorScreen(s, 1);
  s.show(3, 3);
  s.line(3, "linxe 1 of some sample text");
  s.put(2, 17, "COL=5", 0x70);
  s.put(2, 42, "CHARS=12001", 0x70);
  s.put(2, 57, "FREE=964255", 0x70);
  std::string out = s.show(3, 4);
  EXPECT_LE(out.size(), 40u) << out;
  EXPECT_EQ(out, "\x1b[@x\x1b[3;22H\x1b[7m5\x1b[53G1\x1b[68G5\x1b[4;5H");
  EXPECT_TRUE(s.terminalShowsVideo(3, 4));
}

TEST(ScreenWriter, DeletingACharacterInALine) {
  Screen s;
  editorScreen(s, 1);
  s.show(3, 3);
  s.line(3, "lin 1 of some sample text");
  std::string out = s.show(3, 3);
  EXPECT_EQ(out, "\x1b[P");
  EXPECT_TRUE(s.terminalShowsVideo(3, 3));
}

TEST(ScreenWriter, CursorDownInsideTheWindow) {
  Screen s;
  editorScreen(s, 1);
  s.show(5, 5);
  s.put(2, 28, "LINE=2", 0x70);
  std::string out = s.show(6, 5);
  EXPECT_LE(out.size(), 20u) << out;
  EXPECT_TRUE(s.terminalShowsVideo(6, 5));
}

TEST(ScreenWriter, WindowScrollsOneRow) {
  Screen s;
  editorScreen(s, 1);
  s.show(23, 5);
  editorScreen(s, 2);
  std::string out = s.show(23, 5);
  // Delete line at the window's top, the new bottom line, the LINE= digit.
  EXPECT_LE(out.size(), 89u) << out;
  EXPECT_NE(out.find("\x1b[4H\x1b[M"), std::string::npos) << out;
  EXPECT_TRUE(s.terminalShowsVideo(23, 5));
}

TEST(ScreenWriter, WindowScrollsBackOneRow) {
  Screen s;
  editorScreen(s, 5);
  s.show(3, 0);
  editorScreen(s, 4);
  std::string out = s.show(3, 0);
  EXPECT_NE(out.find("\x1b[L"), std::string::npos) << out;
  EXPECT_LE(out.size(), 60u) << out;
  EXPECT_TRUE(s.terminalShowsVideo(3, 0));
}

TEST(ScreenWriter, UpperWindowScrollsAndTheRestStays) {
  // Two windows: rows 3-12 scroll, the separator and the lower window must not move.
  Screen s;
  editorScreen(s, 1);
  s.line(13, std::string(80, '-'));
  for (int r = 14; r < 25; ++r) s.line(r, "other " + std::to_string(r));
  s.show(11, 0);
  for (int r = 3; r <= 12; ++r) s.line(r, "line " + std::to_string(r - 1) + " of some sample text");
  std::string out = s.show(11, 0);
  EXPECT_TRUE(s.terminalShowsVideo(11, 0)) << out;
  EXPECT_LT(out.size(), 120u) << out;
}

TEST(ScreenWriter, NothingChangedSendsNothing) {
  Screen s;
  editorScreen(s, 1);
  s.show(3, 0);
  EXPECT_EQ(s.show(3, 0), "");
}

// Only the rows written since the last update are looked at, until a new
// size has every row drawn again.
TEST(ScreenWriter, RowsWrittenAndRowsNotYetShown) {
  Screen s;
  editorScreen(s, 1);
  s.show(3, 0);
  s.put(10, 0, "changed");
  EXPECT_EQ(s.writer.update(s.video, 3, 0, ScreenWriter::rowsFrom(11, 2)), "");
  std::string out = s.writer.update(s.video, 3, 0, ScreenWriter::rowsFrom(9, 2));
  s.run(out);
  EXPECT_TRUE(s.terminalShowsVideo(3, 0)) << out;

  s.writer.setSize(20, 80);
  s.run(s.writer.update(s.video, 3, 0));
  s.put(22, 0, "below the terminal");
  EXPECT_EQ(s.writer.update(s.video, 3, 0, ScreenWriter::rowsFrom(22, 1)), "");
  s.writer.setSize(25, 80);
  s.run(s.writer.update(s.video, 3, 0, ScreenWriter::RowSet{}));
  EXPECT_TRUE(s.terminalShowsVideo(3, 0));
  const ScreenWriter::RowSet all = ScreenWriter::rowsFrom(0, 25);
  for (int r = 0; r < 25; ++r) EXPECT_TRUE(all.has(r)) << r;
  EXPECT_FALSE(all.has(25));
  EXPECT_TRUE(ScreenWriter::rowsFrom(24, 3).has(24));
  EXPECT_FALSE(ScreenWriter::rowsFrom(24, 3).has(23));
  EXPECT_TRUE(ScreenWriter::rowsFrom(2, 0).empty());
  // Past the 32 rows a word of bits would hold.
  const ScreenWriter::RowSet tall = ScreenWriter::rowsFrom(40, 3);
  EXPECT_TRUE(tall.has(40) && tall.has(42));
  EXPECT_FALSE(tall.has(39) || tall.has(43) || tall.has(8));
}

TEST(ScreenWriter, GlyphsAttributesAndTheLastCell) {
  Screen s;
  s.show(0, 0);
  for (int b = 0; b < 256; ++b) s.video[(b / 80 + 5) * 160 + (b % 80) * 2] = static_cast<uint8_t>(b);
  s.put(10, 0, "error", 0x78);
  s.put(11, 0, "blue", 0x1E);
  s.put(24, 70, "0123456789");  // the bottom-right cell too
  s.show(0, 0);
  EXPECT_TRUE(s.terminalShowsVideo(0, 0));
}

TEST(ScreenWriter, BottomRightCellWithoutDelayedWrap) {
  // Like TERM=ansi: writing the last column wraps at once, so the bottom-right
  // cell is put in place by inserting a cell before it.
  TerminalCaps caps = TerminalCaps::ansi();
  caps.eatNewlineGlitch = false;
  Screen s(caps);
  s.term.delayedWrap = false;
  editorScreen(s, 1);
  s.line(24, std::string(79, '=') + "Z");
  s.show(3, 0);
  EXPECT_TRUE(s.terminalShowsVideo(3, 0));
  s.put(24, 78, "yX", 0x1E);  // both last cells change, in colour
  s.show(24, 10);
  EXPECT_TRUE(s.terminalShowsVideo(24, 10));
  s.put(24, 79, "W");
  s.show(3, 0);
  EXPECT_TRUE(s.terminalShowsVideo(3, 0));
  // The cell put back to its left may hold a character of its own, or be
  // the second half of a wide one: that goes back whole.
  s.putChars(24, 78, U"\u00C4");
  s.put(24, 79, "V");
  s.show(3, 0);
  EXPECT_TRUE(s.terminalShowsVideo(3, 0));
  s.putChars(24, 77, U"\u4E2D");
  s.put(24, 79, "U");
  s.show(3, 0);
  EXPECT_TRUE(s.terminalShowsVideo(3, 0));
}

size_t countOf(const std::string& out, const std::string& part) {
  size_t n = 0;
  for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1)) ++n;
  return n;
}

// The end of the text in the window: the rows below its last line go in one
// clear to the end of the screen, whether the status line changes too (both
// row orders are tried) or not, and characters of their own there go with them.
// A message in colours written just before (the cursor on the message line,
// as for a question) is no colour for the clear.
TEST(ScreenWriter, BlankRowsAtTheBottomGoInOneClear) {
  struct Case { const char* name; bool statusChanges; bool wideInTail; int lastLine; uint8_t message; int cursorRow; };
  const Case cases[] = {
      {"window and status", true, false, 8, 0, 5},
      {"window only", false, false, 8, 0, 5},
      {"wide characters below", true, true, 8, 0, 5},
      {"only the last row", false, false, 23, 0, 5},
      {"after a highlighted message", false, false, 8, 0x78, 1},
      {"after a message in colours, with the status", true, false, 8, 0x1E, 1},
      {"the last row after a message in colours", false, false, 23, 0x4F, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    editorScreen(s, 1);
    if (c.wideInTail) {
      s.chars[20 * 80 + 4] = kCellCodePoint | 0x4E2D;  // a wide character
      s.chars[20 * 80 + 5] = kCellWideTail;
    }
    s.show(c.cursorRow, 0);
    for (int r = c.lastLine + 1; r < 25; ++r) s.line(r, "");
    if (c.statusChanges) s.put(2, 28, "LINE=90", 0x70);
    if (c.message != 0) s.put(1, 0, "**** Block not found ****", c.message);
    std::string out = s.show(c.cursorRow, 0);
    EXPECT_EQ(countOf(out, "\x1b[J"), c.lastLine < 23 ? 1u : 0u) << out;
    EXPECT_EQ(countOf(out, "\x1b[K"), c.lastLine < 23 ? 0u : 1u) << out;
    EXPECT_TRUE(s.terminalShowsVideo(c.cursorRow, 0));
  }
}

// The editor's screen under seeded random edits of made-up window lines.
// Each random test runs these seeds (the first its seed of old): faults of
// the row orders show only under some of them.
std::vector<unsigned> randomSeeds(unsigned first) {
  std::vector<unsigned> seeds{first};
  for (unsigned seed = 1; seed < 80; ++seed) seeds.push_back(seed);
  return seeds;
}

struct RandomWindow {
  Screen s;
  std::mt19937 rng;
  std::vector<std::string> lines;
  int top = 0;
  // Text lines shown in a marked block's colours (none when equal).
  int blockFrom = 0, blockTo = 0;
  uint8_t blockAttribute = 0x1E;
  explicit RandomWindow(unsigned seed) : rng(seed) { editorScreen(s, 1); }
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  // The window drawn from `lines` at `top` (cut at the right margin, blank
  // past the last line), updated and compared with the terminal.
  ::testing::AssertionResult shows(int row, int column) {
    for (int r = 3; r < kScreenRows; ++r) {
      const size_t i = static_cast<size_t>(top + r - 3);
      s.line(r, i < lines.size() ? lines[i].substr(0, kScreenCols) : "");
      if (static_cast<int>(i) >= blockFrom && static_cast<int>(i) < blockTo) {
        for (int c = 0; c < kScreenCols; ++c) s.video[(r * kScreenCols + c) * 2 + 1] = blockAttribute;
      }
    }
    s.show(row, column);
    return s.terminalShowsVideo(row, column);
  }
  // Now and then the message row, in its highlight or blank.
  void message() {
    static const uint8_t kAttributes[] = {0x07, 0x78, 0x1E, 0x70};
    s.put(1, 0, pick(2) ? "**** Message ****" : "                 ", kAttributes[pick(4)]);
  }
  // Now and then a block marked over a few lines, or none.
  void block() {
    static const uint8_t kAttributes[] = {0x70, 0x1E, 0x4F};
    blockFrom = top + pick(30) - 4;
    blockTo = pick(3) == 0 ? blockFrom : blockFrom + 1 + pick(6);
    blockAttribute = kAttributes[pick(3)];
  }
};

TEST(ScreenWriter, RandomEditsAlwaysShowVideoMemory) {
  // Edits like the editor's: text inserted and deleted in lines (some
  // longer than the window is wide), lines scrolled up to the end of the
  // text, status fields rewritten, a message and a block in colours. After
  // each update the terminal must show exactly video memory.
  for (unsigned seed : randomSeeds(12345)) {
    RandomWindow w(seed);
    Screen& s = w.s;
    auto pick = [&](int n) { return w.pick(n); };
    auto& lines = w.lines;
    int& top = w.top;
    for (int i = 0; i < 200; ++i) {
      const int length = pick(4) == 0 ? 70 + pick(30) : pick(60);
      lines.push_back("line " + std::to_string(i) + std::string(static_cast<size_t>(length), 'a' + i % 26));
    }
    for (int step = 0; step < 400; ++step) {
      switch (pick(7)) {
        case 0: {
          auto& l = lines[static_cast<size_t>(top + pick(22)) % lines.size()];
          size_t at = static_cast<size_t>(pick(static_cast<int>(l.size()) + 1));
          l.insert(at, std::string(static_cast<size_t>(1 + pick(3)), 'A' + static_cast<char>(pick(26))));
          if (l.size() > 100) l.resize(100);
          break;
        }
        case 1: {
          auto& l = lines[static_cast<size_t>(top + pick(22)) % lines.size()];
          if (!l.empty()) l.erase(static_cast<size_t>(pick(static_cast<int>(l.size()))), static_cast<size_t>(1 + pick(3)));
          break;
        }
        case 2: top = std::clamp(top + (pick(2) ? 1 : -1) * (1 + pick(3)), 0, 195); break;
        case 3: s.put(2, 28, "LINE=" + std::to_string(pick(200)) + "  ", 0x70); break;
        case 4: w.message(); break;
        case 5: w.block(); break;
        case 6: if (pick(4) == 0) top = pick(2) ? 190 + pick(6) : 0; break;  // the end of the text, its start
      }
      int row = 3 + pick(21), column = pick(80);
      ASSERT_TRUE(w.shows(row, column)) << "seed " << seed << " step " << step;
    }
  }
}

// As the editor does on most keys: the status line and the window change
// in one update, so both orders of rows are made and either may win.
TEST(ScreenWriter, RandomEditsWithTheStatusLineAlwaysShowVideoMemory) {
  for (unsigned seed : randomSeeds(4242)) {
    RandomWindow w(seed);
    Screen& s = w.s;
    auto pick = [&](int n) { return w.pick(n); };
    auto& lines = w.lines;
    int& top = w.top;
    for (int i = 0; i < 200; ++i) {
      const int length = pick(4) == 0 ? 70 + pick(30) : pick(50);
      lines.push_back(std::string(static_cast<size_t>(pick(9)), ' ') + "word " + std::to_string(i * 7) +
                      std::string(static_cast<size_t>(length), 'a' + i % 26));
    }
    for (int step = 0; step < 400; ++step) {
      auto& l = lines[static_cast<size_t>(top + pick(22)) % lines.size()];
      switch (pick(5)) {
        case 0: l.insert(static_cast<size_t>(pick(static_cast<int>(l.size()) + 1)), std::string(static_cast<size_t>(1 + pick(2)), 'A' + static_cast<char>(pick(26)))); break;
        case 1: if (!l.empty()) l.erase(static_cast<size_t>(pick(static_cast<int>(l.size()))), 1); break;
        case 2: top = std::clamp(top + (pick(2) ? 1 : -1) * (1 + pick(20)), 0, 195); break;
        case 3: top = std::clamp(top + (pick(2) ? 1 : -1), 0, 195); break;
        case 4: if (pick(3) == 0) w.block(); break;
      }
      if (l.size() > 100) l.resize(100);
      s.put(2, 17, "COL=" + std::to_string(1 + pick(80)) + "  ", 0x70);
      s.put(2, 28, "LINE=" + std::to_string(top + 1 + pick(22)) + "  ", 0x70);
      if (pick(4) == 0) w.message();
      int row = 3 + pick(22), column = pick(80);
      ASSERT_TRUE(w.shows(row, column)) << "seed " << seed << " step " << step;
    }
  }
}

// Any byte in any attribute anywhere (NUL, blink, the bottom-right cell),
// a few cells at a time, over window rows that scroll: the cell loops,
// their masks and the scroll search on screens unlike the editor's.
TEST(ScreenWriter, RandomCellsAlwaysShowVideoMemory) {
  for (unsigned seed : randomSeeds(99)) {
    Screen s;
    editorScreen(s, 1);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    constexpr int kTop = 3, kRowBytes = 2 * kScreenCols;  // the window's first row
    for (int step = 0; step < 100; ++step) {
      if (pick(3) == 0) {
        // The window's rows move up or down by a few, new ones come in.
        const int k = 1 + pick(4);
        const bool up = pick(2) != 0;
        std::memmove(s.video + (up ? kTop : kTop + k) * kRowBytes, s.video + (up ? kTop + k : kTop) * kRowBytes,
                     static_cast<size_t>((kScreenRows - kTop - k) * kRowBytes));
        for (int r = up ? kScreenRows - k : kTop; r < (up ? kScreenRows : kTop + k); ++r) s.line(r, "new row " + std::to_string(step));
      }
      for (int n = 1 + pick(12); n > 0; --n) {
        const int r = pick(kScreenRows), c = pick(kScreenCols), length = 1 + pick(pick(4) == 0 ? 20 : 3);
        const uint8_t attribute = static_cast<uint8_t>(pick(4) == 0 ? pick(256) : 0x07);
        for (int i = c; i < std::min(kScreenCols, c + length); ++i) {
          s.video[r * kRowBytes + i * 2] = static_cast<uint8_t>(pick(256));
          s.video[r * kRowBytes + i * 2 + 1] = attribute;
        }
      }
      int row = pick(kScreenRows), column = pick(kScreenCols);
      s.show(row, column);
      ASSERT_TRUE(s.terminalShowsVideo(row, column)) << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace
}  // namespace zu

namespace zu {
namespace {

// Characters of their own: each sent once as UTF-8, wide ones over two
// cells, a zero-width one as a stand-in of one cell, and nothing left
// behind when a line with them scrolls or changes under them.
TEST(ScreenWriter, CharactersOfTheirOwn) {
  Screen s;
  editorScreen(s, 1);
  s.show(3, 0);
  s.line(3, "caf  x");
  s.putChars(3, 3, U"\u00E9");
  s.putChars(3, 6, U"\u4E2D\u6587\U0001F600 \u0301z");
  std::string out = s.show(3, 4);
  EXPECT_TRUE(s.terminalShowsVideo(3, 4));
  EXPECT_NE(out.find("\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80"), std::string::npos) << "the wide ones in a row";

  // Typing before them: the row is written again from the change on.
  s.line(3, "cafe  x");
  s.putChars(3, 4, U"\u00E9");
  s.putChars(3, 7, U"\u4E2D\u6587\U0001F600 \u0301z");
  s.show(3, 5);
  EXPECT_TRUE(s.terminalShowsVideo(3, 5));

  // A narrow character over the first half of a wide one, a wide one over
  // two narrow ones, a wide one cut at the right edge shown as a blank.
  s.line(3, "cafe  x");
  s.putChars(3, 7, U"a\u6587\U0001F600");
  s.putChars(3, 0, U"\u4E2D");
  s.putChars(3, 78, U"\u4E2D");
  s.show(3, 0);
  EXPECT_TRUE(s.terminalShowsVideo(3, 0));

  // The window scrolls with characters in it, and they leave.
  for (int r = 4; r < 25; ++r) s.putChars(r, 10, U"\u00FCber \u4E2D");
  s.show(3, 0);
  for (int r = 3; r < 24; ++r) {
    std::memcpy(s.video + r * 160, s.video + (r + 1) * 160, 160);
    std::memcpy(s.chars + r * 80, s.chars + (r + 1) * 80, 80 * sizeof(uint32_t));
  }
  s.line(24, "the new last line");
  s.show(24, 0);
  EXPECT_TRUE(s.terminalShowsVideo(24, 0));
  for (int r = 3; r < 25; ++r) s.line(r, "plain again");
  s.show(3, 0);
  EXPECT_TRUE(s.terminalShowsVideo(3, 0));
}

TEST(ScreenWriter, RandomCharactersAlwaysShowVideoMemory) {
  // Lines of ASCII, accented, wide and zero-width characters edited and
  // scrolled as in the editor, some reaching the right margin; after each
  // update the terminal shows exactly video memory and its characters.
  for (unsigned seed : randomSeeds(777)) {
    for (bool glitchless : {false, true}) {
      TerminalCaps caps = TerminalCaps::ansi();
      caps.eatNewlineGlitch = !glitchless;
      Screen s(caps);
      s.term.delayedWrap = !glitchless;
      editorScreen(s, 1);
      std::mt19937 rng(seed);
      auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
      const char32_t alphabet[] = {U'a', U'b', U' ', U'\u00E9', U'\u00C4', U'\u2014', U'\u4E2D', U'\U0001F600', U'\u0301', U'x'};
      std::vector<std::u32string> lines(60);
      for (auto& l : lines) {
        for (int n = pick(4) == 0 ? 60 + pick(40) : pick(50); n > 0; --n) l += alphabet[pick(10)];
      }
      int top = 0;
      for (int step = 0; step < 300; ++step) {
        switch (pick(4)) {
          case 0: {
            auto& l = lines[static_cast<size_t>(top + pick(22))];
            l.insert(static_cast<size_t>(pick(static_cast<int>(l.size()) + 1)), 1, alphabet[pick(10)]);
            break;
          }
          case 1: {
            auto& l = lines[static_cast<size_t>(top + pick(22))];
            if (!l.empty()) l.erase(static_cast<size_t>(pick(static_cast<int>(l.size()))), 1);
            break;
          }
          case 2: top = std::clamp(top + (pick(2) ? 1 : -1) * (1 + pick(3)), 0, 38); break;
          case 3: s.put(2, 28, "LINE=" + std::to_string(pick(200)) + "  ", 0x70); break;
        }
        // Most keys move the cursor too: the status line changes with the
        // window, and both row orders are made.
        if (pick(4) != 0) s.put(2, 17, "COL=" + std::to_string(1 + pick(80)) + "  ", 0x70);
        for (int r = 3; r < 25; ++r) {
          s.line(r, "");
          int column = 0;
          for (char32_t c : lines[static_cast<size_t>(top + r - 3)]) {
            int w = ::wcwidth(static_cast<wchar_t>(c)) == 2 ? 2 : 1;
            if (column + w > 80) break;
            if (c < 0x80) s.put(r, column, std::string(1, static_cast<char>(c)));
            else s.putChars(r, column, std::u32string(1, c));
            column += w;
          }
        }
        int row = 3 + pick(21), column = pick(79);
        s.show(row, column);
        ASSERT_TRUE(s.terminalShowsVideo(row, column))
            << "seed " << seed << " step " << step << (glitchless ? " (wraps at once)" : "");
      }
    }
  }
}

}  // namespace
}  // namespace zu

namespace zu {
namespace {

// Two windows on the same text: the upper one scrolls a row while the lower
// one shows the very lines the upper one brings in. Only the upper window's
// rows may move; moving the lower one's away would mean drawing it again.
TEST(ScreenWriter, UpperWindowScrollsPastLinesTheLowerOneShows) {
  Screen s;
  auto show = [&](int upperFirst) {
    for (int r = 3; r < 13; ++r) s.line(r, "line " + std::to_string(upperFirst + r - 3) + " of the text");
    s.line(13, std::string(80, '-'));
    for (int r = 14; r < 25; ++r) s.line(r, "line " + std::to_string(r - 14) + " of the text");
  };
  editorScreen(s, 1);
  show(0);
  s.show(12, 0);
  show(1);
  std::string out = s.show(12, 0);
  EXPECT_TRUE(s.terminalShowsVideo(12, 0));
  EXPECT_LT(out.size(), 40u) << "one line deleted, one inserted and written";
}

// --- Other sizes ---------------------------------------------------------------

// Video memory of rows x columns with the editor's rows (title, file line,
// status, the window to the last row), shown on libvterm of a size of its own.
class SizedScreen {
 public:
  SizedScreen(int rows, int columns)
      : rows_(rows),
        columns_(columns),
        video_(static_cast<size_t>(rows * columns * 2)),
        chars_(static_cast<size_t>(rows * columns)),
        writer_(TerminalCaps::ansi(), ColourDepth::Sixteen, true),
        vterm_(rows, columns),
        terminalRows_(rows),
        terminalColumns_(columns) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    writer_.setVideoSize(rows, columns);
    writer_.setSize(rows, columns);
    for (int r = 0; r < rows; ++r) line(r, "");
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Text from column on, cut at the right edge; '@' is U+00E9 and '#' the
  // wide U+4E2D (two cells), characters of their own.
  void put(int row, int column, const std::string& text, uint8_t attribute = 0x07) {
    for (size_t i = 0; i < text.size() && column < columns_; ++i, ++column) {
      const size_t cell = static_cast<size_t>(row * columns_ + column);
      const bool wide = text[i] == '#' && column + 1 < columns_;
      video_[cell * 2] = text[i] == '@' || wide ? '~' : static_cast<uint8_t>(text[i] == '#' ? ' ' : text[i]);
      video_[cell * 2 + 1] = attribute;
      chars_[cell] = text[i] == '@' ? kCellCodePoint | 0xE9 : wide ? kCellCodePoint | 0x4E2D : 0;
      if (wide) {
        video_[cell * 2 + 2] = ' ';
        video_[cell * 2 + 3] = attribute;
        chars_[cell + 1] = kCellWideTail;
        ++column;
      }
    }
  }
  void line(int row, const std::string& text, uint8_t attribute = 0x07) {
    put(row, 0, std::string(static_cast<size_t>(columns_), ' '), attribute);
    put(row, 0, text, attribute);
  }
  // Video memory of another size, the cells that still fit kept, on a terminal of that size.
  void setVideoSize(int rows, int columns) {
    std::vector<uint8_t> video(static_cast<size_t>(rows * columns * 2));
    std::vector<uint32_t> chars(static_cast<size_t>(rows * columns));
    for (size_t i = 0; i < video.size(); i += 2) {
      video[i] = ' ';
      video[i + 1] = 0x07;
    }
    for (int r = 0; r < std::min(rows, rows_); ++r) {
      for (int c = 0; c < std::min(columns, columns_); ++c) {
        video[static_cast<size_t>((r * columns + c) * 2)] = video_[static_cast<size_t>((r * columns_ + c) * 2)];
        video[static_cast<size_t>((r * columns + c) * 2 + 1)] = video_[static_cast<size_t>((r * columns_ + c) * 2 + 1)];
        chars[static_cast<size_t>(r * columns + c)] = chars_[static_cast<size_t>(r * columns_ + c)];
      }
    }
    rows_ = rows;
    columns_ = columns;
    video_.swap(video);
    chars_.swap(chars);
    writer_.setVideoSize(rows, columns);
    setTerminalSize(rows, columns);
  }
  void setTerminalSize(int rows, int columns) {
    terminalRows_ = rows;
    terminalColumns_ = columns;
    writer_.setSize(rows, columns);
    vterm_.setSize(rows, columns);
  }
  // Updated, and every cell the terminal has compared with video memory.
  ::testing::AssertionResult shows(int row, int column) {
    const std::string out = writer_.update(video_.data(), chars_.data(), row, column);
    OutputDigest::add(out);
    vterm_.run(out);
    for (int r = 0; r < std::min(rows_, terminalRows_); ++r) {
      for (int c = 0; c < std::min(columns_, terminalColumns_); ++c) {
        const size_t cell = static_cast<size_t>(r * columns_ + c);
        const uint32_t plane = chars_[cell];
        char32_t glyph = cp437ToUnicode(video_[cell * 2]);
        if (plane == kCellWideTail) glyph = AnsiTerminal::kTail;
        else if (plane != 0) glyph = static_cast<char32_t>(plane & ~kCellCodePoint);
        // A wide character cut by the terminal's edge shows blank.
        if (plane != 0 && plane != kCellWideTail && c + 1 >= terminalColumns_ && c + 1 < columns_ &&
            chars_[cell + 1] == kCellWideTail) {
          glyph = U' ';
        }
        const AnsiTerminal::Cell want{glyph, styleFor(video_[cell * 2 + 1], ColourDepth::Sixteen)};
        const AnsiTerminal::Cell got = vterm_.at(r, c);
        // libvterm gives a wide character's second cell no colours of its own.
        const bool styleShown = want.glyph == AnsiTerminal::kTail || got.style == want.style;
        if (got.glyph != want.glyph || !styleShown) {
          return ::testing::AssertionFailure() << "cell " << r << "," << c << " shows " << Screen::describe(got)
                                               << " for " << Screen::describe(want);
        }
      }
    }
    const VTermPos at = vterm_.cursor();
    const int wantRow = std::min(row, std::min(rows_, terminalRows_) - 1);
    const int wantColumn = std::min(column, std::min(columns_, terminalColumns_) - 1);
    if (at.row != wantRow || at.col != wantColumn) {
      return ::testing::AssertionFailure() << "cursor at " << at.row << "," << at.col;
    }
    return ::testing::AssertionSuccess();
  }

 private:
  int rows_, columns_;
  std::vector<uint8_t> video_;
  std::vector<uint32_t> chars_;
  ScreenWriter writer_;
  VTermMirror vterm_;
  int terminalRows_, terminalColumns_;
};

class ScreenWriterSized : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScreenWriterSized, RandomEditsAlwaysShowVideoMemory) {
  // The editor's edits at this size: lines typed into and cut (some past
  // the right edge, some with characters of their own), the window
  // scrolled by a row or a page, jumps, status fields, a block in colours,
  // and now and then a terminal smaller than video memory for a while.
  const auto [rows, columns] = GetParam();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SizedScreen s(rows, columns);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int height = rows - 3;
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
      const int length = pick(4) == 0 ? columns - 10 + pick(30) : pick(columns / 2);
      std::string l = "line " + std::to_string(i) + std::string(static_cast<size_t>(length), static_cast<char>('a' + i % 26));
      if (pick(5) == 0) l.insert(static_cast<size_t>(pick(static_cast<int>(l.size()))), pick(2) ? "caf@" : "##");
      lines.push_back(l);
    }
    int top = 0, blockFrom = 0, blockTo = 0;
    s.put(0, 0, "            ZU - Program Text Editor", 0x70);
    s.put(0, columns - 6, "V1.05 ", 0x70);
    for (int step = 0; step < 150; ++step) {
      switch (pick(9)) {
        case 0: {
          auto& l = lines[static_cast<size_t>(top + pick(height)) % lines.size()];
          l.insert(static_cast<size_t>(pick(static_cast<int>(l.size()) + 1)), std::string(static_cast<size_t>(1 + pick(3)), 'A' + static_cast<char>(pick(26))));
          break;
        }
        case 1: {
          auto& l = lines[static_cast<size_t>(top + pick(height)) % lines.size()];
          if (!l.empty()) l.erase(static_cast<size_t>(pick(static_cast<int>(l.size()))), static_cast<size_t>(1 + pick(3)));
          break;
        }
        case 2: top = std::clamp(top + (pick(2) ? 1 : -1) * (1 + pick(2)), 0, 390); break;
        case 3: top = std::clamp(top + (pick(2) ? height - 1 : 1 - height), 0, 390); break;  // a page
        case 4: s.put(2, 28, "LINE=" + std::to_string(top + 1) + "  ", 0x70); break;
        case 5: s.line(1, pick(2) ? "**** Message ****" : "Editing file m.txt", pick(2) ? 0x07 : 0x78); break;
        case 6: blockFrom = top + pick(height); blockTo = blockFrom + pick(8); break;
        case 7: top = pick(2) ? 0 : 390 - pick(20); break;
        case 8:
          if (pick(3) == 0) s.setTerminalSize(std::max(1, rows - 1 - pick(10)), std::max(1, columns - 1 - pick(40)));
          else s.setTerminalSize(rows, columns);
          break;
      }
      for (int r = 3; r < rows; ++r) {
        const int i = top + r - 3;
        const bool inBlock = i >= blockFrom && i < blockTo;
        s.line(r, i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : "", inBlock ? 0x1E : 0x07);
      }
      ASSERT_TRUE(s.shows(3 + pick(height), pick(columns))) << rows << "x" << columns << " seed " << seed << " step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenWriterSized,
                         ::testing::Values(std::pair{26, 81}, std::pair{43, 132}, std::pair{60, 200}, std::pair{30, 300}),
                         [](const auto& info) {
                           return std::to_string(info.param.second) + "x" + std::to_string(info.param.first);
                         });

TEST(ScreenWriter, VideoMemoryOfAnotherSizeIsDrawnWhole) {
  // 80 x 25 to 200 x 60, to 81 x 26 and back to 80 x 25, the terminal with
  // it each time: every cell of the new size is drawn, and the rows, moves
  // and scrolls of the old size are no longer assumed.
  SizedScreen s(25, 80);
  auto fill = [&](char from) {
    for (int r = 0; r < s.rows(); ++r) {
      s.line(r, std::string(static_cast<size_t>(s.columns() - r % 7), static_cast<char>(from + r % 26)));
    }
  };
  fill('a');
  ASSERT_TRUE(s.shows(24, 79));
  for (auto [rows, columns] : {std::pair{60, 200}, std::pair{26, 81}, std::pair{25, 80}, std::pair{43, 132}}) {
    s.setVideoSize(rows, columns);
    ASSERT_TRUE(s.shows(rows - 1, columns - 1)) << rows << "x" << columns << ", cells kept";
    fill('A');
    ASSERT_TRUE(s.shows(3, 0)) << rows << "x" << columns;
    // The window scrolled by one row at this size.
    for (int r = 3; r < rows - 1; ++r) s.line(r, std::string(static_cast<size_t>(s.columns() - (r + 1) % 7), static_cast<char>('A' + (r + 1) % 26)));
    s.line(rows - 1, "new last row");
    ASSERT_TRUE(s.shows(rows - 1, 0)) << rows << "x" << columns << ", scrolled";
  }
}

}  // namespace
}  // namespace zu
