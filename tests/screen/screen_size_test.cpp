// The screen at the terminal's size: one and two windows, the page, the
// horizontal view and the top rows at several sizes, and a resize while the
// editor runs, in the text, the menu, a question, Adjust and two windows.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {
namespace {

// A first line of 150 characters ("0123456789" fifteen times), then
// "line 2" .. "line 100".
std::string sizedText() {
  std::string s;
  for (int i = 0; i < 15; ++i) s += "0123456789";
  s += "\r\n";
  for (int i = 2; i <= 100; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

struct SizeCase {
  int rows, columns;
  int lastLine;        // the line on the window's last row, from line 1 at the top
  int pageTop;         // the line at the window's top after PgDn from the start
  int endColumn;       // the screen column of the cursor at the end of the first line
  char firstShown;     // the character then shown in column 0
  int separator;       // the separator row of two windows
  int lowerTop;        // the first row of the lower window
};

// Expected figures for each size: one window takes rows 3 to R-1; two windows
// split the rows below the top three and the separator, the upper one taking
// the smaller half; the view steps sideways so that the cursor stays in view.
const SizeCase kSizes[] = {
    {25, 80, 22, 18, 70, '0', 13, 14},
    {26, 81, 23, 19, 71, '9', 14, 15},
    {43, 132, 40, 36, 122, '8', 22, 23},
    {60, 200, 57, 53, 150, '0', 31, 32},
};

// The start of a row, as long as the text it is compared with.
std::string head(const Scenario& s, int row, const std::string& text) { return s.row(row).substr(0, text.size()); }
// A line of the text as a row shows it, with the blank after it.
std::string lineLabel(int n) { return "line " + std::to_string(n) + " "; }
#define EXPECT_ROW_STARTS(s, row, text) EXPECT_EQ(head((s), (row), (text)), (text))

std::string label(const SizeCase& c) { return std::to_string(c.columns) + "x" + std::to_string(c.rows); }

struct Sized : Scenario {
  explicit Sized(const SizeCase& c) {
    host.setScreenSize(c.rows, c.columns);
    writeFile("t.txt", sizedText());
  }
};

TEST(ScreenSize, OneWindowFillsTheScreen) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(label(c));
    Sized s(c);
    ASSERT_EQ(s.run({"t.txt"}), -1);
    // The title bar reaches the last column; the window's last row is the screen's.
    EXPECT_EQ(s.row(0).substr(12, 24), "ZU - Program Text Editor");
    EXPECT_EQ(s.host.attributeAt(c.columns - 1, 0), 0x70);
    EXPECT_ROW_STARTS(s, c.rows - 1, lineLabel(c.lastLine));
    EXPECT_EQ(s.row(c.rows - 1).size(), static_cast<size_t>(c.columns));
    EXPECT_EQ(s.host.cursorRow(), 3);
  }
}

TEST(ScreenSize, PageDownGoesByTheWindowsHeight) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(label(c));
    Sized s(c);
    s.press(key::PgDn);
    ASSERT_EQ(s.run({"t.txt"}), -1);
    EXPECT_EQ(s.ed.active.lineNumber, c.pageTop);
    EXPECT_ROW_STARTS(s, 3, lineLabel(c.pageTop));
    EXPECT_EQ(s.host.cursorRow(), 3);
  }
}

TEST(ScreenSize, TheViewGoesSidewaysByTheScreensWidth) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(label(c));
    Sized s(c);
    s.press(key::ShiftRight);
    ASSERT_EQ(s.run({"t.txt"}), -1);
    EXPECT_EQ(s.host.cursorColumn(), c.endColumn);
    EXPECT_EQ(s.host.charAt(0, 3), static_cast<uint8_t>(c.firstShown));
    // Back at the start the whole width shows the line again from column 0.
    s.press(key::ShiftLeft);
    s.resume();
    EXPECT_EQ(s.host.cursorColumn(), 0);
    EXPECT_ROW_STARTS(s, 3, "0123456789");
  }
}

TEST(ScreenSize, TwoWindowsSplitTheRows) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(label(c));
    Sized s(c);
    s.type("\x1b" "W2");
    ASSERT_EQ(s.run({"t.txt"}), -1);
    EXPECT_EQ(s.row(c.separator), std::string(static_cast<size_t>(c.columns), '-'));
    EXPECT_ROW_STARTS(s, c.separator - 1, lineLabel(c.separator - 3));
    EXPECT_ROW_STARTS(s, c.lowerTop, "0123456789");
    EXPECT_ROW_STARTS(s, c.rows - 1, lineLabel(c.rows - c.lowerTop));
    // The lower window pages by its own height.
    s.type("\x1b" "WO");
    s.press(key::PgDn);
    s.resume();
    EXPECT_EQ(s.ed.windows.windowTop, c.lowerTop);
    EXPECT_EQ(s.ed.windows.windowHeight, c.rows - c.lowerTop);
    EXPECT_ROW_STARTS(s, c.lowerTop, lineLabel(c.rows - c.lowerTop - 4));
  }
}

// What a resize must never change.
struct Kept {
  std::string text;
  int32_t cursor;
  int32_t line;
  int32_t marker;
  bool modified;
};

Kept keptOf(Scenario& s) {
  return {s.text(), s.cursorIndex(), s.ed.active.lineNumber, s.ed.active.markerOffset, s.ed.active.modified};
}

void expectKept(Scenario& s, const Kept& k) {
  const Kept now = keptOf(s);
  EXPECT_EQ(now.text, k.text);
  EXPECT_EQ(now.cursor, k.cursor);
  EXPECT_EQ(now.line, k.line);
  EXPECT_EQ(now.marker, k.marker);
  EXPECT_EQ(now.modified, k.modified);
}

TEST(ScreenSize, AResizeInTheTextLaysItOutAgain) {
  Sized s(kSizes[0]);
  s.press(key::Down, 30).type("x");
  ASSERT_EQ(s.run({"t.txt"}), -1);
  const Kept before = keptOf(s);
  const int row = s.ed.active.cursorRow;
  // Larger: the cursor's line stays on its row; the window reaches the new bottom.
  s.host.pushResize(40, 120);
  s.resume();
  expectKept(s, before);
  EXPECT_EQ(s.ed.active.cursorRow, row);
  EXPECT_EQ(s.host.cursorRow(), 3 + row);
  EXPECT_ROW_STARTS(s, 39, lineLabel(31 - row + 36));
  EXPECT_EQ(s.host.attributeAt(119, 0), 0x70);
  EXPECT_ROW_STARTS(s, 1, "Editing file t.txt");
  // A storm of sizes ends at the last one; smaller again, the line stays in view.
  for (int i = 0; i < 30; ++i) s.host.pushResize(30 + i, 100 + i);
  s.host.pushResize(25, 80);
  s.type("y");
  s.resume();
  EXPECT_EQ(s.host.screenColumns(), 80);
  EXPECT_EQ(s.ed.windows.windowHeight, 22);
  EXPECT_EQ(s.text().substr(s.cursorIndex() - 2, 2), "xy");
  EXPECT_LE(s.ed.active.cursorRow, 20);
  EXPECT_EQ(s.host.cursorRow(), 3 + s.ed.active.cursorRow);
}

TEST(ScreenSize, AResizeInTheMenuAQuestionAndAdjust) {
  struct Case {
    const char* name;
    const char* keys;        // typed before the resize
    const char* topRow;      // row 0 after it, from column 0
    int cursorRow;           // where the cursor stays
    const char* after;       // typed after it, ending the mode
  };
  const Case cases[] = {
      {"menu", "\x1b", "Adjust  Block  Convert", 8, "\x1b"},
      {"question", "\x1bSab", "Search for what? ab", 0, "\x1b\x1b"},
      {"Adjust", "\x1b" "A", "Use cursor keys to adjust line(s).", 8, "\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The keys run out in the mode, just after the resize.
    Sized s(kSizes[0]);
    s.press(key::Down, 5).type(c.keys);
    s.host.pushResize(50, 150);
    ASSERT_EQ(s.run({"t.txt"}), -1);
    EXPECT_ROW_STARTS(s, 0, std::string(c.topRow));
    EXPECT_EQ(s.host.cursorRow(), c.cursorRow);
    EXPECT_ROW_STARTS(s, 49, lineLabel(47));
    EXPECT_EQ(s.row(2).substr(7, 6), "INSERT");
    // The mode goes on at the new size and ends as usual.
    Sized t(kSizes[0]);
    t.press(key::Down, 5).type(c.keys);
    t.host.pushResize(50, 150);
    t.type(c.after);
    ASSERT_EQ(t.run({"t.txt"}), -1);
    EXPECT_EQ(t.ed.active.lineNumber, 6);
    EXPECT_EQ(t.host.cursorRow(), 8);
    EXPECT_EQ(t.row(0).substr(12, 24), "ZU - Program Text Editor");
    EXPECT_EQ(t.host.attributeAt(149, 0), 0x70);
    EXPECT_ROW_STARTS(t, 49, lineLabel(47));
  }
}

TEST(ScreenSize, AResizeWithTwoWindowsLaysOutBoth) {
  for (bool twoFiles : {false, true}) {
    SCOPED_TRACE(twoFiles ? "two files" : "one file");
    Sized s(kSizes[0]);
    s.writeFile("b.txt", "bee 1\r\nbee 2\r\n");
    s.press(key::Down, 2);
    s.type(twoFiles ? "\x1b" "W2\x1b" "WO\x1b" "FOb.txt\r" : "\x1b" "W2\x1b" "WO");
    ASSERT_EQ(s.run({"t.txt"}), -1);
    const Kept before = keptOf(s);
    s.host.pushResize(43, 132);
    s.type("z");
    s.resume();
    EXPECT_EQ(s.row(22), std::string(132, '-'));
    EXPECT_EQ(s.ed.windows.windowTop, 23);
    EXPECT_EQ(s.ed.windows.windowHeight, 20);
    // The upper window shows t.txt from its first line; the lower one the
    // active text with the z typed.
    EXPECT_ROW_STARTS(s, 3, "0123456789");
    EXPECT_ROW_STARTS(s, 21, lineLabel(19));
    EXPECT_EQ(s.text().size(), before.text.size() + 1);
    EXPECT_EQ(s.ed.active.lineNumber, before.line);
    EXPECT_EQ(s.host.cursorRow(), 23 + s.ed.active.cursorRow);
  }
}

}  // namespace
}  // namespace zu::test
