// The main loop as the user sees it: typed keys update the text, the status
// fields and the window; messages stay until the next key; keys without a
// command beep; the window scrolls by one row, by pages and sideways.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {

namespace {

std::string numberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// Row text up to its last non-blank character.
std::string trimmed(const Scenario& s, int row) {
  std::string r = s.row(row);
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(MainLoop, TypingUpdatesTextColumnAndSizes) {
  Scenario s;
  s.type("abc");
  s.run({"notes.txt"});
  ASSERT_TRUE(s.exhausted);
  EXPECT_SCREEN(s.host, 2, R"(
       INSERT    COL=4      LINE=1        CHARS=3        FREE=976278|
abc^|
)");

  s.press(key::Enter).type("d");
  s.resume();
  EXPECT_SCREEN(s.host, 2, R"(
       INSERT    COL=2      LINE=2        CHARS=6        FREE=976275|
abc|
d^|
)");
  EXPECT_TRUE(s.ed.active.modified);
}

TEST(MainLoop, InsToggleAndReplaceMode) {
  Scenario s;
  s.writeFile("notes.txt", "abc");
  s.press(key::Ins).type("XY");
  s.run({"notes.txt"});
  EXPECT_SCREEN(s.host, 2, R"(
       REPLACE   COL=3      LINE=1        CHARS=3        FREE=976278|
XY^|
)", R"(
       JJJJJJJ   JJJJJ      JJJJJJ        JJJJJJJ        JJJJJJJJJJJ|
|
)");
  EXPECT_EQ(s.host.charAt(2, 3), 'c');

  s.press(key::Ins);
  s.resume();
  EXPECT_EQ(s.cells(2, 7, 13), "INSERT ");
  EXPECT_EQ(s.host.attributeAt(13, 2), 0x07);
}

TEST(MainLoop, KeysWithoutACommandBeepAndChangeNothing) {
  Scenario s;
  s.writeFile("notes.txt", "abc");
  s.press(key::F(1)).press(key::KeypadPlus).press(Key{120, 0, kAlt}).press(key::CtrlPgUp);
  s.host.pushKey(0x00, 0x1A);  // the text's end mark, pasted, is never typed
  s.run({"notes.txt"});
  EXPECT_EQ(s.host.beeps, 5);
  EXPECT_SCREEN(s.host, 2, R"(
       INSERT    COL=1      LINE=1        CHARS=3        FREE=976278|
^bc|
)");
  EXPECT_FALSE(s.ed.active.modified);
}

TEST(MainLoop, CapsIndicatorShowsAfterTheNextKey) {
  Scenario s;
  s.press(Key{0x1E, 'A', kCapsLock});
  s.run({"notes.txt"});
  EXPECT_EQ(s.cells(2, 0, 3), "CAPS");
  EXPECT_EQ(s.host.attributeAt(0, 2), 0x70);
  s.type("b");
  s.resume();
  EXPECT_EQ(s.cells(2, 0, 3), "    ");
}

TEST(MainLoop, DownInsideTheWindowThenScrollingThenPageDown) {
  Scenario s;
  s.writeFile("lines.txt", numberedLines(60));
  s.press(key::Down, 20);
  s.run({"lines.txt"});
  // Line 21 on the last row the cursor may take; the window still starts at line 1.
  EXPECT_EQ(trimmed(s, 3), "line 1");
  EXPECT_SCREEN(s.host, 22, R"(
line 20|
^ine 21|
line 22|
)");
  EXPECT_EQ(s.cells(2, 28, 37), "LINE=21   ");

  s.press(key::Down);
  s.resume();
  EXPECT_EQ(trimmed(s, 3), "line 2");
  EXPECT_SCREEN(s.host, 22, R"(
line 21|
^ine 22|
line 23|
)");

  // A page is 17 lines: line 39 on the same row, the window from line 19.
  s.press(key::PgDn);
  s.resume();
  EXPECT_EQ(s.cells(2, 28, 37), "LINE=39   ");
  for (int row = 3; row < 25; ++row) EXPECT_EQ(trimmed(s, row), "line " + std::to_string(row + 16)) << row;
  EXPECT_EQ(s.host.cursorRow(), 23);
}

// Opens `file` after the keys `before`, then presses `k`: `shown` screens go
// out before the key wait, and the last of them is the screen the key leaves.
void pressAfterOpening(Scenario& s, const std::string& file, const std::vector<Key>& before, Key k, int shown) {
  s.writeFile("big.txt", file);
  for (Key b : before) s.press(b);
  s.run({"big.txt"});
  s.host.screensShown = 0;
  s.press(k);
  s.resume();
  EXPECT_EQ(s.host.screensShown, shown);
  if (shown > 0) {
    ASSERT_EQ(s.host.shownVideo.size(), static_cast<size_t>(kVideoBytes));
    EXPECT_EQ(std::memcmp(s.host.shownVideo.data(), s.host.video(), kVideoBytes), 0);
  }
}

// End on a long text shows the end first and carries the text across the
// gap afterwards, where the window's lines all lie after the gap and the
// text's line ends are known (from the load, kept by typing); what it shows
// then is the screen the key leaves. Elsewhere the text moves first.
TEST(MainLoop, EndShowsTheEndOfALongTextBeforeMovingIt) {
  const std::string longLines = numberedLines(10) + std::string(30000, 'x') + "\r\n" + std::string(30000, 'y') +
                                "\r\n" + std::string(30000, 'z') + "\r\n";
  struct Case {
    const char* what;
    std::string file;
    std::vector<Key> before;
    int shown;             // screens shown before the key wait
    const char* lineField;
    std::string row13;     // the last line with text, above the cursor's empty last line
  };
  const Case kCases[] = {
      {"from the top", numberedLines(8000), {}, 1, "LINE=8001 ", "line 8000"},
      {"after typing, which keeps the count", numberedLines(8000), {key::Enter, Key{scan::forAscii('x'), 'x'}}, 1,
       "LINE=8002 ", "line 8000"},
      {"after a line was deleted, which drops it", numberedLines(8000), {key::ShiftDel}, 0, "LINE=8000 ", "line 8000"},
      {"short of lines after the gap", longLines, std::vector<Key>(10, key::Down), 0, "LINE=14   ", std::string(80, 'z')},
      {"a short rest", numberedLines(5000), {}, 0, "LINE=5001 ", "line 5000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    pressAfterOpening(s, c.file, c.before, key::End, c.shown);
    EXPECT_EQ(s.cells(2, 28, 37), c.lineField);
    EXPECT_EQ(trimmed(s, 0).substr(0, 16), "            ZU -");
    EXPECT_EQ(trimmed(s, 13), c.row13);
    EXPECT_EQ(trimmed(s, 14), "");
    EXPECT_EQ(s.host.cursorRow(), 14);
    EXPECT_EQ(s.cursorIndex(), static_cast<int32_t>(s.text().size()));
  }
}

// Home from far into a long text the same way, where the window's lines all
// lie before the gap.
TEST(MainLoop, HomeShowsTheStartOfALongTextBeforeMovingIt) {
  const std::string longFirst = std::string(30000, 'x') + "\r\n" + std::string(30000, 'y') + "\r\n" +
                                std::string(30000, 'z') + "\r\n" + numberedLines(100);
  struct Case {
    const char* what;
    std::string file;
    std::vector<Key> before;
    int shown;  // screens shown before the key wait
    std::string row3;
  };
  const Case kCases[] = {
      {"from the end", numberedLines(8000), {key::End}, 1, "line 1"},
      {"short of lines before the gap", longFirst, std::vector<Key>(3, key::Down), 0, std::string(80, 'x')},
      {"a short way back", numberedLines(5000), {key::End}, 0, "line 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    pressAfterOpening(s, c.file, c.before, key::Home, c.shown);
    EXPECT_EQ(s.cells(2, 28, 37), "LINE=1    ");
    EXPECT_EQ(s.cells(2, 17, 22), "COL=1 ");
    EXPECT_EQ(trimmed(s, 3), c.row3);
    EXPECT_EQ(s.host.cursorRow(), 3);
    EXPECT_EQ(s.cursorIndex(), 0);
  }
}

TEST(MainLoop, ShiftUpScrollsUntilTheLastLineIsAtTheTop) {
  Scenario s;
  s.writeFile("five.txt", "a\r\nb\r\nc\r\nd\r\ne");
  s.press(key::ShiftDown);  // line 1 already on top: nothing changes
  s.run({"five.txt"});
  EXPECT_EQ(trimmed(s, 3), "a");
  s.press(key::ShiftUp, 10);
  s.resume();
  EXPECT_SCREEN(s.host, 3, "^|\n|\n");
  EXPECT_EQ(s.host.charAt(0, 3), 'e');
  EXPECT_EQ(s.cells(2, 28, 33), "LINE=5");
}

TEST(MainLoop, HorizontalScrollingInStepsOfTen) {
  Scenario s;
  std::string digits;
  for (int i = 0; i < 9; ++i) digits += "0123456789";
  s.type(digits.substr(0, 80));
  s.run({"wide.txt"});
  // Column 80: the view starts at 10, the cursor stands in screen column 70.
  EXPECT_SCREEN(s.host, 2, R"(
       INSERT    COL=81     LINE=1        CHARS=80       FREE=976201|
0123456789012345678901234567890123456789012345678901234567890123456789^|
)");

  s.type(digits.substr(80));
  s.resume();
  EXPECT_SCREEN(s.host, 3, "0123456789012345678901234567890123456789012345678901234567890123456789^|\n");
  EXPECT_EQ(s.ed.active.viewLeft, 20);

  s.press(key::ShiftLeft);
  s.resume();
  EXPECT_EQ(s.ed.active.viewLeft, 0);
  EXPECT_SCREEN(s.host, 3, "^12345678901234567890123456789012345678901234567890123456789012345678901234567890|\n");
}

TEST(MainLoop, AMessageStaysUntilTheNextKeyWhichIsCarriedOut) {
  Scenario s(5716);  // with /A: a text area of 1000 bytes, FREE=997
  s.host.machineBytes = 0;  // no more memory: the area keeps its size
  s.type(std::string(1000, 'x'));
  s.run({"/A", "notes.txt"});
  ASSERT_TRUE(s.exhausted);
  // The guard keeps two bytes free: 995 characters go in, five are refused.
  EXPECT_EQ(s.host.beeps, 5);
  EXPECT_SCREEN(s.host, 1, "**** Insufficient free memory for last command. ****|\n",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB|\n");
  EXPECT_EQ(s.cells(2, 42, 67), "CHARS=995      FREE=2     ");
  EXPECT_TRUE(s.ed.status.messagePending);

  s.press(key::Left);
  s.resume();
  EXPECT_SCREEN(s.host, 1, "Editing file notes.txt|\n", "|\n");
  EXPECT_EQ(s.cells(2, 17, 24), "COL=995 ");
  EXPECT_FALSE(s.ed.status.messagePending);
}

TEST(MainLoop, MenuClosedWithEscapeRedrawsTheTopRows) {
  Scenario s;
  s.writeFile("notes.txt", "abc");
  s.press(key::Esc).press(key::Esc);
  s.run({"notes.txt"});
  EXPECT_SCREEN(s.host, 0, R"(
            ZU - Program Text Editor                                      V1.05 |
Editing file notes.txt|
       INSERT    COL=1      LINE=1        CHARS=3        FREE=976278|
^bc|
)");
}

TEST(MainLoop, QuitEndsTheLoopWithStatusZero) {
  Scenario s;
  s.writeFile("notes.txt", "abc");
  s.press(key::Esc).type("fq");
  EXPECT_EQ(s.run({"notes.txt"}), 0);
  EXPECT_FALSE(s.exhausted);
  EXPECT_EQ(s.host.restoreCount, 1);
  EXPECT_EQ(s.host.rowText(0), std::string(80, ' ')) << "the restore clears the screen";
}


TEST(MainLoop, RepeatFlushDropsOnlyTheOverrunOfAHeldKey) {
  // Keys already waiting while the editor works: the flush at the fifth
  // repeat of a command key drops the copies of a held key that wait next
  // in line, and no other key.
  using A = ScriptedHost::Arrival;
  struct Step { A arrival; Key key; int times; const char* text; };  // a key `times` times, or text
  struct Case {
    const char* what;
    const char* file;
    std::vector<Step> steps;
    const char* text;  // the text afterwards
    size_t dropped;
    const char* line;  // the LINE field
  };
  const Case cases[] = {
      {"a held Down: its overrun goes, the keys after it stay",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
       {{A::WhenAsked, key::Down, 1, nullptr}, {A::Waiting, key::Down, 7, nullptr}, {A::Waiting, {}, 0, "x"},
        {A::Waiting, key::Down, 2, nullptr}},
       "1\r\n2\r\n3\r\n4\r\n5\r\nx6\r\n7\r\n8\r\n9\r\n", 3, "LINE=8 "},
      {"Down with text typed between: nothing goes", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
       {{A::Waiting, key::Down, 1, nullptr}, {A::Waiting, {}, 0, "a"}, {A::Waiting, key::Down, 1, nullptr},
        {A::Waiting, {}, 0, "b"}, {A::Waiting, key::Down, 1, nullptr}, {A::Waiting, {}, 0, "c"},
        {A::Waiting, key::Down, 1, nullptr}, {A::Waiting, {}, 0, "d"}, {A::Waiting, key::Down, 2, nullptr}},
       "1\r\na2\r\n3b\r\n4c\r\n5d\r\n6\r\n7\r\n", 0, "LINE=7 "},
      {"Enter runs with text and blank lines: nothing goes", "",
       {{A::Waiting, {}, 0, "ab\rcd\ref\rgh\r\r\r\r\rij"}},
       "ab\r\ncd\r\nef\r\ngh\r\n\r\n\r\n\r\n\r\nij", 0, "LINE=9 "},
      {"a held Enter: its overrun goes", "",
       {{A::Waiting, key::Enter, 9, nullptr}, {A::Waiting, {}, 0, "z"}}, "\r\n\r\n\r\n\r\n\r\nz", 4, "LINE=6 "},
      {"a pasted run of line ends: nothing goes", "",
       {{A::Pasted, key::Enter, 9, nullptr}, {A::Pasted, {}, 0, "z"}},
       "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nz", 0, "LINE=10 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.writeFile("t.txt", c.file);
    for (const Step& step : c.steps) {
      s.host.arrival = step.arrival;
      if (step.text != nullptr) {
        s.type(step.text);
      } else {
        s.press(step.key, step.times);
      }
    }
    s.run({"t.txt"});
    EXPECT_EQ(s.text(), c.text);
    EXPECT_EQ(s.host.dropped.size(), c.dropped);
    EXPECT_NE(s.row(2).find(c.line), std::string::npos) << s.row(2);
  }
}


TEST(MainLoop, ColumnsOnALongLineFollowEveryChange) {
  // A tab, then 3,000 letters and an e acute: the column count keeps what it
  // knows of the line across keys, and every edit before the cursor, a
  // change of the tab stops and a move to another line must show in COL=.
  Scenario s;
  s.host.utf8 = true;
  s.writeFile("t.txt", "x\r\n\t" + std::string(3000, 'a') + "\xC3\xA9\r\nshort\r\n");
  auto col = [&s]() {
    const std::string r = s.row(2);
    const size_t at = r.find("COL=") + 4;
    return std::stoi(r.substr(at, r.find(' ', at) - at));
  };
  struct Step { const char* what; std::vector<Key> keys; const char* typed; int column; };
  const Step steps[] = {
      {"to the line's end", {key::Down, key::ShiftRight}, "", 3010},
      {"five to the left", {key::Left, key::Left, key::Left, key::Left, key::Left}, "", 3005},
      {"typed there", {}, "zz", 3007},
      {"back over them", {key::Backspace, key::Backspace}, "", 3005},
      {"letters before the tab", {key::ShiftLeft}, "abcdefghijk", 12},
      {"the end again", {key::ShiftRight}, "", 3018},
      {"the line below and back", {key::Down, key::Up, key::ShiftRight}, "", 3018},
      {"tab stops every 4", {}, "\x1b" "DTF4\r", 3014},
      {"just after the tab", {key::ShiftLeft, key::Right, key::Right, key::Right, key::Right, key::Right,
                                 key::Right, key::Right, key::Right, key::Right, key::Right, key::Right, key::Right},
       "", 13},
      {"the e acute deleted from the end", {key::ShiftRight, key::Backspace}, "", 3013},
  };
  s.run({"t.txt"});
  for (const Step& step : steps) {
    for (const Key& k : step.keys) s.press(k);
    s.type(step.typed);
    s.resume();
    EXPECT_EQ(col(), step.column) << step.what << "\n" << s.row(2);
  }
  // Shown from column 2941 (the view's steps of ten): the last 72 letters.
  EXPECT_EQ(s.row(4), std::string(72, 'a') + std::string(8, ' '));
}

}  // namespace zu::test
