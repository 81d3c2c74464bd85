// The real program in terminals larger than 80 x 25: the whole terminal is
// used from the start, and every resize (in the text, the menu, a question,
// Adjust, two windows, a storm of them) lays the screen out again at the new
// size, with the text, the cursor and its changes as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "e2e/pty_session.h"
#include "e2e/screen_grid.h"
#include "e2e/session_steps.h"

namespace zu::e2e {
namespace {

constexpr const char* kTitle = "            ZU - Program Text Editor                                      V1.05 ";
constexpr const char* kMenuRoot = "Adjust  Block  Convert  Define  File  Jump  Replace  Search  Undelete  Window";

// Line 1 has 90 characters; the others are "line 02" .. "line 60".
std::string lineText(int n) {
  if (n == 1) {
    std::string s = "ninety:";
    while (s.size() < 90) s += static_cast<char>('a' + s.size() % 26);
    return s;
  }
  return "line " + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

SessionOptions sessionAt(int rows, int columns) {
  SessionOptions o;
  o.rows = rows;
  o.cols = columns;
  o.directory = makeTempDir();
  std::ofstream out(o.directory + "/t.txt", std::ios::binary);
  for (int n = 1; n <= 60; ++n) out << lineText(n) << "\r\n";
  o.args = {"t.txt"};
  return o;
}

std::string padded(std::string s, int columns) {
  s.resize(static_cast<size_t>(columns), ' ');
  return s;
}

// The whole screen at rows x columns with one window from line `top` on
// (line 1 starting with `first`), the title bar in reverse video to the last
// column, and the cursor at row, column: a row or cell left from another
// size fails it.
::testing::AssertionResult screenIs(const PtySession& s, int rows, int columns, int top, const std::string& first,
                                    int row, int column) {
  if (s.row(0) != padded(kTitle, columns)) return ::testing::AssertionFailure() << "title row " << s.row(0);
  for (int c = 0; c < columns; ++c) {
    if (!s.cell(0, c).reverse) return ::testing::AssertionFailure() << "title cell " << c << " not in reverse video";
  }
  if (s.row(1) != padded("Editing file t.txt", columns)) return ::testing::AssertionFailure() << "file row " << s.row(1);
  for (int r = 3; r < rows; ++r) {
    const int n = top + r - 3;
    const std::string want = padded(n == 1 ? first + lineText(1) : n <= 60 ? lineText(n) : "", columns);
    if (s.row(r) != want) return ::testing::AssertionFailure() << "row " << r << " shows " << s.row(r);
  }
  if (s.cursorRow() != row || s.cursorColumn() != column) {
    return ::testing::AssertionFailure() << "cursor at " << s.cursorRow() << "," << s.cursorColumn();
  }
  return ::testing::AssertionSuccess();
}

#define EXPECT_SCREEN(s, ...)                                                          \
  do {                                                                                 \
    (s).waitUntil([&] { return static_cast<bool>(screenIs((s), __VA_ARGS__)); });      \
    EXPECT_TRUE(screenIs((s), __VA_ARGS__)) << (s).screenText();                       \
  } while (false)

TEST(ScreenSizeE2E, StartsAtTheTerminalsSize) {
  PtySession s(sessionAt(30, 100));
  // 27 text rows, the line of 90 characters whole, the title to column 99.
  EXPECT_SCREEN(s, 30, 100, 1, "", 3, 0);
  EXPECT_EQ(s.row(29).substr(0, 8), "line 27 ");
  EXPECT_EQ(s.row(3).substr(0, 90), lineText(1));
  menuItems(s, "FQ");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(ScreenSizeE2E, ResizesInTheText) {
  const SessionOptions o = sessionAt(30, 100);
  PtySession s(o);
  EXPECT_SCREEN(s, 30, 100, 1, "", 3, 0);
  s.send("x");
  EXPECT_SCREEN(s, 30, 100, 1, "x", 3, 1);
  for (auto [rows, columns] : {std::pair{43, 132}, std::pair{25, 80}, std::pair{26, 81}, std::pair{60, 200}}) {
    s.resize(rows, columns);
    EXPECT_SCREEN(s, rows, columns, 1, "x", 3, 1);
    EXPECT_TRUE(s.waitForRowContaining(2, "COL=2 ")) << s.screenText();
  }
  s.send("y");
  EXPECT_SCREEN(s, 60, 200, 1, "xy", 3, 2);
  menuItems(s, "FS");
  ASSERT_EQ(s.waitExit(), 0) << s.screenText();
  std::string want = "xy";
  for (int n = 1; n <= 60; ++n) want += lineText(n) + "\r\n";
  EXPECT_EQ(fileText(o.directory + "/t.txt"), want);
}

TEST(ScreenSizeE2E, ResizesInTheMenuAtAPromptAndInAdjust) {
  const SessionOptions o = sessionAt(30, 100);
  PtySession s(o);
  EXPECT_SCREEN(s, 30, 100, 1, "", 3, 0);
  // The menu: its row reaches the new last column.
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, kMenuRoot)) << s.screenText();
  s.resize(40, 120);
  EXPECT_TRUE(s.waitUntil([&] { return s.row(0).starts_with(kMenuRoot) && s.row(0).size() == 120 && s.row(39).starts_with("line 37"); }))
      << s.screenText();
  // A question: the answer typed before and after the resize.
  s.send("FW");
  ASSERT_TRUE(s.waitForRowContaining(0, "Write to what filename?")) << s.screenText();
  s.send("ou");
  s.resize(26, 90);
  EXPECT_TRUE(s.waitUntil([&] { return s.row(0).find("Write to what filename? ou") != std::string::npos && s.row(25).starts_with("line 23"); }))
      << s.screenText();
  s.send("t.txt\r");
  EXPECT_SCREEN(s, 26, 90, 1, "", 3, 0);
  // Adjust: one column right, the resize, one more.
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, kMenuRoot)) << s.screenText();
  s.send("A");
  s.send("\x1b[C");
  EXPECT_TRUE(s.waitForRow(3, padded(" " + lineText(1), 90))) << s.screenText();
  s.resize(50, 150);
  EXPECT_TRUE(s.waitUntil([&] { return s.row(3) == padded(" " + lineText(1), 150) && s.row(49).starts_with("line 47"); }))
      << s.screenText();
  s.send("\x1b[C\x1b");
  EXPECT_TRUE(s.waitUntil([&] { return s.row(3) == padded("  " + lineText(1), 150) && s.row(0) == padded(kTitle, 150); }))
      << s.screenText();
  menuItems(s, "FS");
  ASSERT_EQ(s.waitExit(), 0) << s.screenText();
  std::string original;
  for (int n = 1; n <= 60; ++n) original += lineText(n) + "\r\n";
  EXPECT_EQ(fileText(o.directory + "/out.txt"), original);
  EXPECT_EQ(fileText(o.directory + "/t.txt"), "  " + original);
}

TEST(ScreenSizeE2E, ResizesWithTwoWindows) {
  PtySession s(sessionAt(30, 100));
  EXPECT_SCREEN(s, 30, 100, 1, "", 3, 0);
  menuItems(s, "W2");
  // At 30 rows the upper window takes rows 3-15, row 16 is the separator.
  ASSERT_TRUE(s.waitForRow(16, std::string(100, '-'))) << s.screenText();
  s.send("z");
  // The z first: the resize then draws the other window with it (an edit
  // shows there only when that window is drawn again).
  ASSERT_TRUE(s.waitUntil([&] { return s.row(3).starts_with("z" + lineText(1)); })) << s.screenText();
  s.resize(43, 132);
  // At 43 rows: 3-21, 22, 23-42; both windows drawn again.
  EXPECT_TRUE(s.waitUntil([&] {
    return s.row(22) == std::string(132, '-') && s.row(3).starts_with("z" + lineText(1)) &&
           s.row(21).starts_with("line 19 ") && s.row(23).starts_with("z" + lineText(1)) && s.row(42).starts_with("line 20 ") &&
           s.row(16) == padded("line 14", 132);
  })) << s.screenText();
  // The cursor goes last in an update: it is waited for with the rows.
  s.resize(25, 80);
  EXPECT_TRUE(s.waitUntil([&] {
    return s.row(13) == std::string(80, '-') && s.row(12).starts_with("line 10") && s.row(24).starts_with("line 11") &&
           s.cursorRow() == 3 && s.cursorColumn() == 1;
  })) << s.screenText() << "cursor at " << s.cursorRow() << "," << s.cursorColumn();
}

TEST(ScreenSizeE2E, AStormOfResizes) {
  const SessionOptions o = sessionAt(30, 100);
  PtySession s(o);
  EXPECT_SCREEN(s, 30, 100, 1, "", 3, 0);
  s.send("\x1b[B\x1b[B" "q");  // line 3, after its first character
  for (int i = 0; i < 40; ++i) s.resize(25 + i % 9 * 4, 80 + i % 7 * 17);
  s.resize(33, 111);
  const std::string third = "q" + lineText(3);
  EXPECT_TRUE(s.waitUntil([&] {
    return s.row(0) == padded(kTitle, 111) && s.row(5) == padded(third, 111) && s.row(32).starts_with("line 30 ") &&
           s.cursorRow() == 5 && s.cursorColumn() == 1;
  })) << s.screenText();
  menuItems(s, "FS");
  ASSERT_EQ(s.waitExit(), 0) << s.screenText();
  std::string want;
  for (int n = 1; n <= 60; ++n) want += (n == 3 ? third : lineText(n)) + "\r\n";
  EXPECT_EQ(fileText(o.directory + "/t.txt"), want);
}

}  // namespace
}  // namespace zu::e2e
