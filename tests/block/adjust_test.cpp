// Adjust as a user drives it: Escape A from the main loop, then the cursor
// keys, with the text, the screen and the marker checked afterwards.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {
namespace {

std::string withCursor(Scenario& s) {
  std::string t = s.text();
  t.insert(static_cast<size_t>(s.cursorIndex()), "|");
  return t;
}

Scenario& openAdjust(Scenario& s) { return s.press(key::Esc).type("A"); }

TEST(Adjust, MovesAGroupOfLinesRightLeavingBlankLinesAlone) {
  Scenario s;
  s.writeFile("a.txt", "{\r\na;\r\n  b;\r\n    \r\nc;\r\n}\r\n");
  s.press(key::Down);
  openAdjust(s).press(key::Right, 2).press(key::Down, 3);
  EXPECT_EQ(s.run({"a.txt"}), -1);  // the keys ran out inside Adjust
  EXPECT_EQ(withCursor(s), "{\r\n  a;\r\n    b;\r\n    \r\n  |c;\r\n}\r\n");
  EXPECT_SCREEN(s.host, 0, R"(
Use cursor keys to adjust line(s).  Press ESCAPE to exit.|
SHIFT = 2|
       INSERT    COL=3      LINE=5        CHARS=32       FREE=976249|
{|
  a;|
    b;|
    |
  ^;|
}|
|
)");
  EXPECT_EQ(s.host.beeps, 0);
}

TEST(Adjust, EscapeGivesTheTitleAndFileLinesBack) {
  for (Key end : {key::Esc, key::F8}) {
    Scenario s;
    s.writeFile("a.txt", "one\r\ntwo\r\n");
    openAdjust(s).press(key::Right).press(end);
    EXPECT_EQ(s.run({"a.txt"}), -1);
    EXPECT_EQ(withCursor(s), " |one\r\ntwo\r\n");
    EXPECT_SCREEN(s.host, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file a.txt|
       INSERT    COL=2      LINE=1        CHARS=11       FREE=976270|
 ^ne|
two|
|
)");
    EXPECT_EQ(s.host.beeps, 0);
  }
}

TEST(Adjust, LinesShorterThanTheShiftMoveByTheirIndentation) {
  Scenario s;
  s.writeFile("a.txt", "        a\r\n   b\r\n\tc\r\nd\r\n");
  openAdjust(s).press(key::Left, 5).press(key::Down, 3);
  EXPECT_EQ(s.run({"a.txt"}), -1);
  // The tab became its eight blanks before five of them went.
  EXPECT_EQ(withCursor(s), "   a\r\nb\r\n   c\r\n|d\r\n");
  EXPECT_EQ(s.row(1).substr(0, 16), "SHIFT = -5      ");
}

TEST(Adjust, LeftStopsAtTheIndentationAndTheTotalCountsOnlyWhatMoved) {
  Scenario s;
  s.writeFile("a.txt", "  a\r\nb\r\n");
  openAdjust(s).press(key::Left, 4);
  EXPECT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(withCursor(s), "|a\r\nb\r\n");
  EXPECT_EQ(s.row(1).substr(0, 16), "SHIFT = -2      ");
}

TEST(Adjust, ARightShiftIsReTabbedWhenTabsAreInUse) {
  struct Case {
    const char* settings;  // menu keys before Adjust
    const char* after;
  };
  const Case cases[] = {
      {"", "\t|y\r\n"},                // eight blanks: one tab
      {"\x1b" "DN", "        |y\r\n"},  // No-tabs: the blanks stay
  };
  for (const Case& c : cases) {
    Scenario s;
    s.writeFile("a.txt", "     y\r\n");
    s.type(c.settings);
    openAdjust(s).press(key::Right, 3);
    EXPECT_EQ(s.run({"a.txt"}), -1);
    EXPECT_EQ(withCursor(s), c.after) << c.settings;
    EXPECT_EQ(s.row(1).substr(0, 15), "SHIFT = 3      ") << c.settings;
    EXPECT_EQ(s.cells(2, 17, 22), "COL=9 ") << c.settings;
  }
}

TEST(Adjust, OtherKeysBeepAndUpOnLineOneDoesNothing) {
  Scenario s;
  s.writeFile("a.txt", "x\r\n");
  openAdjust(s).type("q").press(key::Up).press(key::Del).press(key::Esc);
  EXPECT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(withCursor(s), "|x\r\n");
  EXPECT_EQ(s.host.beeps, 2);
  EXPECT_SCREEN(s.host, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file a.txt|
       INSERT    COL=1      LINE=1        CHARS=3        FREE=976278|
^|
|
)");
}

TEST(Adjust, TheMarkerStaysOnItsCharacter) {
  // The marker on y; Right re-tabs the eight blanks, Left turns the tab
  // back into blanks and takes one. Jump Marker then shows where it is.
  struct Case {
    int right;
    int left;
    const char* after;
  };
  const Case cases[] = {
      {1, 0, "ab\r\n\tx|y\r\n"},
      {1, 1, "ab\r\n       x|y\r\n"},
      {0, 2, "ab\r\n     x|y\r\n"},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.writeFile("a.txt", "ab\r\n       xy\r\n");
    s.press(key::Down).press(key::Right, 8).press(key::Esc).type("DM");
    openAdjust(s).press(key::Right, c.right).press(key::Left, c.left).press(key::Esc);
    s.press(key::Home).press(key::Esc).type("JM");
    EXPECT_EQ(s.run({"a.txt"}), -1);
    EXPECT_EQ(withCursor(s), c.after) << c.right << " " << c.left;
  }
}

TEST(Adjust, Utf8TextShiftsByColumnsAndTheMarkerStaysOnItsCharacter) {
  // UTF-8 text: the marker on the wide character after an accented letter.
  // Right re-tabs the eight blanks, Left turns the tab back into blanks;
  // Jump Marker then shows where the marker is, its column counted by
  // characters (the tab's 8, the letter's 1).
  struct Case {
    int right;
    int left;
    const char* after;
    int32_t column;
  };
  const Case cases[] = {
      {1, 0, "ab\r\n\t\xC3\xA9|\xE4\xB8\xADy\r\n", 9},
      {1, 1, "ab\r\n       \xC3\xA9|\xE4\xB8\xADy\r\n", 8},
      {0, 2, "ab\r\n     \xC3\xA9|\xE4\xB8\xADy\r\n", 6},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.host.utf8 = true;
    s.writeFile("a.txt", "ab\r\n       \xC3\xA9\xE4\xB8\xADy\r\n");
    s.press(key::Down).press(key::Right, 8).press(key::Esc).type("DM");
    openAdjust(s).press(key::Right, c.right).press(key::Left, c.left).press(key::Esc);
    s.press(key::Home).press(key::Esc).type("JM");
    EXPECT_EQ(s.run({"a.txt"}), -1);
    EXPECT_EQ(withCursor(s), c.after) << c.right << " " << c.left;
    EXPECT_EQ(s.ed.text.cursorColumn, c.column) << c.right << " " << c.left;
  }
}

TEST(Adjust, DownOnTheLowestRowScrollsTheShiftedLineIn) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "x" + std::to_string(i) + "\r\n";
  Scenario s;
  s.writeFile("a.txt", text);
  s.press(key::Down, 20);  // line 21 on the lowest row of the window
  openAdjust(s).press(key::Right).press(key::Down);
  EXPECT_EQ(s.run({"a.txt"}), -1);
  EXPECT_SCREEN(s.host, 21, R"(
x20|
 x21|
 ^22|
x23|
)");
  EXPECT_EQ(s.row(3).substr(0, 3), "x2 ");
}

TEST(Adjust, TooLittleFreeMemoryEndsTheModeWithTheReport) {
  // 30,000 bytes of memory leave a text area of 6,281 bytes: with this file
  // FREE=10, one Right takes a byte and the next turn ends Adjust.
  std::string text(6265, 'z');
  text += "\r\nab\r\n";
  Scenario s(30000);
  s.host.machineBytes = 0;  // no more memory: the area keeps its size
  s.writeFile("a.txt", text);
  s.press(key::Down);
  openAdjust(s).press(key::Right);
  EXPECT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(s.text().substr(6267), " ab\r\n");
  EXPECT_EQ(s.host.beeps, 2);  // the report, and the menu's beep for the failure
  EXPECT_SCREEN(s.host, 0, R"(
            ZU - Program Text Editor                                      V1.05|
**** Insufficient free memory for last command. ****|
       INSERT    COL=2      LINE=2        CHARS=6272     FREE=9|
)");
}

}  // namespace
}  // namespace zu::test
