// The block commands as a user runs them: the editor started on a file, the
// marker set, the cursor moved, the commands chosen from the menu, and the
// screen, the status fields and the files checked.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {
namespace {

// The block buffer belongs to no file: it keeps its text through Edit, and
// FREE counts it as used.
TEST(BlockScenario, CopyEditAnotherFileAndInsertThere) {
  Scenario s;
  s.writeFile("a.txt", "alpha\r\nbeta\r\n");
  s.writeFile("b.txt", "one\r\n");
  s.press(key::Esc).type("DM").press(key::Down).press(key::Esc).type("BC");  // "alpha\r\n"
  s.press(key::Esc).type("FEb.txt").press(key::Enter);
  s.press(key::Down).press(key::Esc).type("BI");
  s.press(key::Esc).type("FU");
  s.run({"a.txt"});
  EXPECT_SCREEN(s.host, 1, R"(
Editing file b.txt|
       INSERT    COL=1      LINE=2        CHARS=12       FREE=976262|
one|
^lpha|
|
)");
  EXPECT_EQ(s.readFile("b.txt"), "one\r\nalpha\r\n");  // no end mark: the file had none
  EXPECT_EQ(s.readFile("a.txt"), "alpha\r\nbeta\r\n");
}

// Text moves between the two file buffers through the block buffer, with
// the parked text below the active one (the second file active) and above
// it (the first active): the block commands move the upper parked text with
// the text after the cursor, so it stays right under the block buffer.
TEST(BlockScenario, BetweenTwoFileBuffersInBothLayouts) {
  Scenario s;
  s.writeFile("a.txt", "alpha\r\nbeta\r\n");
  s.writeFile("b.txt", "one\r\n");
  s.type("\x1b" "DM").press(key::Down).type("\x1b" "BC");   // "alpha\r\n"
  s.type("\x1b" "FOb.txt\r").press(key::Down).type("\x1b" "BI");
  s.type("\x1b" "FO");                                      // back to a.txt, b.txt above it
  s.type("\x1b" "JB\x1b" "DM\x1b" "JE\x1b" "BD");          // the whole of a.txt
  ASSERT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(s.text(), "");
  // FREE: the text area less both texts, their second sentinel and end mark,
  // and the 13 bytes of the block.
  EXPECT_SCREEN(s.host, 1, R"(
Editing file a.txt|
       INSERT    COL=1      LINE=1        CHARS=0        FREE=976253|
^|
)");
  s.type("\x1b" "FO\x1b" "BI");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_EQ(s.text(), "one\r\nalpha\r\nbeta\r\nalpha\r\n");
  EXPECT_SCREEN(s.host, 1, R"(
Editing file b.txt|
       INSERT    COL=1      LINE=2        CHARS=25       FREE=976240|
one|
^lpha|
beta|
alpha|
|
)");
  // The emergency save finds both texts where the layout puts them.
  s.host.hangUp();
  EXPECT_EQ(s.readFile("b.txt.save"), "one\r\nalpha\r\nbeta\r\nalpha\r\n");
  EXPECT_EQ(s.readFile("a.txt.save"), "");
}

// Two windows on one text: block commands above the other window's line
// keep it on its text line; one that removes its line puts it where the
// removed lines were.
TEST(BlockScenario, TheOtherWindowKeepsItsLine) {
  struct Case {
    const char* name;
    int downs;          // from the marker on line 2 to the cursor
    const char* menu;   // the block commands then
    const char* other;  // the lower window's cursor line afterwards
  };
  const Case cases[] = {
      {"Delete above", 3, "\x1b" "BD", "line 8"},
      {"Delete across its line", 10, "\x1b" "BD", "line 12"},
      {"Insert above", 2, "\x1b" "BC\x1b" "BI", "line 8"},
      {"Insert on its line", 6, "\x1b" "BC\x1b" "BI", "line 8"},
      {"Fill above", 2, "\x1b" "BF", "line 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
    Scenario s;
    s.writeFile("t.txt", text);
    s.press(key::Down, 7).type("\x1b" "W2");       // both windows on line 8
    s.press(key::Home).press(key::Down);           // the upper one to line 2
    s.type("\x1b" "DM").press(key::Down, c.downs).type(c.menu);
    s.type("\x1b" "WO");
    ASSERT_EQ(s.run({"t.txt"}), -1);
    const std::string t = s.text();
    const size_t at = static_cast<size_t>(s.cursorIndex());
    EXPECT_EQ(t.substr(at, t.find("\r\n", at) - at), c.other);
  }
}

// Delete from a marker far above: the cursor lands on the marker's line,
// which the window keeps inside line 1 and on.
TEST(BlockScenario, DeleteFromFarAbove) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  Scenario s;
  s.writeFile("t.txt", text);
  s.press(key::Down, 2).press(key::Esc).type("DM").press(key::Down, 27).press(key::Esc).type("BD");
  s.run({"t.txt"});
  EXPECT_SCREEN(s.host, 2, R"(
       INSERT    COL=1      LINE=3        CHARS=115      FREE=975930|
line 1|
line 2|
^ine 30|
line 31|
)");
  // Insert puts the 27 lines back.
  s.press(key::Esc).type("BI");
  s.resume();
  EXPECT_EQ(s.text(), text);
  EXPECT_EQ(s.cells(2, 42, 67), "CHARS=351      FREE=975694");
}

TEST(BlockScenario, ABlockLongerThanTheRoomIsRefusedWithTheExcess) {
  Scenario s(5716);  // with /A: a text area of 1000 bytes, FREE=997
  s.host.machineBytes = 0;  // no more memory: the area keeps its size
  s.writeFile("t.txt", std::string(600, 'x'));
  s.press(key::Esc).type("DM").press(key::Esc).type("JE").press(key::Esc).type("BC");
  s.run({"/A", "t.txt"});
  EXPECT_SCREEN(s.host, 1, "Marked text exceeds block buffer size by 203 characters.|\n");
  EXPECT_EQ(s.host.beeps, 1);
  EXPECT_EQ(s.cells(2, 42, 67), "CHARS=600      FREE=397   ");
  // The next key clears it and is carried out.
  s.press(key::Left);
  s.resume();
  EXPECT_SCREEN(s.host, 1, "Editing file t.txt|\n");
  EXPECT_EQ(s.text(), std::string(600, 'x'));
}

TEST(BlockScenario, JustifyTwoParagraphsBetweenNewMargins) {
  Scenario s;
  s.writeFile("t.txt",
              "The quick brown fox jumps over the lazy dog. It was\r\n"
              "not amused, and said so.\r\n"
              "\r\n"
              "Next paragraph.\r\n");
  s.press(key::Esc).type("DP3,30,6").press(key::Enter);
  s.press(key::Esc).type("DM").press(key::Down, 3).press(key::Esc).type("BJ");
  s.run({"t.txt"});
  // The cursor keeps its window row (the fourth), so the first line is above.
  EXPECT_SCREEN(s.host, 2, R"(
       INSERT    COL=23     LINE=5        CHARS=120      FREE=976161|
  over the lazy dog.   It  was|
  not amused, and said so.|
|
     Next paragraph.  ^|
|
)");
  s.press(key::Up, 4);
  s.resume();
  EXPECT_SCREEN(s.host, 3, "     The quick brown f^x jumps|\n");
}

// Fill and Justify from the start to the empty last line of the text, and
// again after End: the empty last line has no line end of its own and is no
// blank line, so the filled text filled again stays byte for byte the same.
TEST(BlockScenario, FillingAFilledTextAgainChangesNothing) {
  struct Case {
    const char* command;
    const char* filled;
  };
  const Case cases[] = {
      {"BF", "one two\r\nthree four\r\nfive \r\n"},
      {"BJ", "one    two\r\nthree four\r\nfive \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Scenario s;
    s.writeFile("t.txt", "one two three\nfour five\n");
    s.press(key::Esc).type("DP1,10,1").press(key::Enter);
    s.press(key::Esc).type("DM").press(key::End).press(key::Esc).type(c.command);
    ASSERT_EQ(s.run({"t.txt"}), -1);
    EXPECT_EQ(s.text(), c.filled);
    EXPECT_EQ(s.cells(2, 28, 33), "LINE=3");
    s.press(key::End).press(key::Esc).type(c.command);
    s.press(key::End).press(key::Esc).type(c.command);
    ASSERT_EQ(s.resume(), -1);
    EXPECT_EQ(s.text(), c.filled);
    EXPECT_EQ(s.cells(2, 28, 33), "LINE=3");
  }
}

}  // namespace
}  // namespace zu::test
