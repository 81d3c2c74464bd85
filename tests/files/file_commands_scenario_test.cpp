// The file commands as a user runs them: the editor started on a file, keys
// typed, the commands chosen from the menu, the result checked on disc and
// on the screen.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {
namespace {

TEST(FileCommandsScenario, TypeThenUpdateKeepsABackup) {
  Scenario s;
  s.writeFile("notes.txt", "first\r\nsecond\r\n");
  s.type("x").press(key::Esc).type("FU");
  s.run({"notes.txt"});
  EXPECT_EQ(s.readFile("notes.txt"), "xfirst\r\nsecond\r\n");  // DOS form kept, no end mark added
  EXPECT_EQ(s.readFile("notes.BAK"), "first\r\nsecond\r\n");
  EXPECT_FALSE(s.ed.active.modified);
  EXPECT_SCREEN(s.host, 1, R"(
Editing file notes.txt|
)");
}

TEST(FileCommandsScenario, MarkMoveAndWriteTheBlock) {
  Scenario s;
  s.writeFile("src.txt", "alpha\r\nbeta\r\ngamma\r\n");
  s.press(key::Down).press(key::Esc).type("DM");            // marker at "beta"
  s.press(key::Down).press(key::Right, 2);                  // cursor before "mma"
  s.press(key::Esc).type("BW").type("part.txt").press(key::Enter);
  s.run({"src.txt"});
  EXPECT_EQ(s.readFile("part.txt"), "beta\r\nga");
  EXPECT_EQ(s.readFile("src.txt"), "alpha\r\nbeta\r\ngamma\r\n");
  EXPECT_FALSE(s.fileExists("src.BAK"));
}

TEST(FileCommandsScenario, EditANewNameFromTheMenu) {
  Scenario s;
  s.writeFile("a.txt", "a");
  s.press(key::Esc).type("FE").type("fresh.txt").press(key::Enter);
  s.run({"a.txt"});
  EXPECT_SCREEN(s.host, 1, R"(
Editing file fresh.txt|
       INSERT    COL=1      LINE=1        CHARS=0        FREE=976281|
^|
)");
  EXPECT_FALSE(s.fileExists("fresh.txt"));
}

// A refusal that keeps the File menu open leaves no pending message behind:
// Quit right after it still ends the program.
TEST(FileCommandsScenario, QuitAfterAFailedMergeEndsTheProgram) {
  Scenario s;
  s.writeFile("a.txt", "a");
  s.press(key::Esc).type("FM").type("missing.txt").press(key::Enter).type("Q");
  EXPECT_EQ(s.run({"a.txt"}), 0);
  EXPECT_FALSE(s.exhausted);
}

}  // namespace
}  // namespace zu::test
