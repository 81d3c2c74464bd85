// File Quit: ends the program at once on an unmodified file buffer, asks
// No/Yes on a modified one.
#include <gtest/gtest.h>

#include "files/save.h"
#include "menu/menu.h"
#include "menu_fixture.h"
#include "state/editor.h"
#include "support/scenario.h"
#include "text/file_buffers.h"

namespace zu::test {
namespace {

// Calls the command directly, so its result is seen before the menu acts on it. Ask gives kExit on
// an unmodified buffer and kFollowUp on a modified one, which sends the menu into No/Yes; Yes then
// gives kExit and No gives kDone.
TEST(Quit, ResultsByPathAndModifiedFlag) {
  struct Case {
    // Only labels a failure; the call itself uses step.
    const char* path;
    QuitStep step;
    bool modified;
    CommandResult result;
  };
  const Case cases[] = {
      {"FQ", QuitStep::Ask, false, kExit},
      {"FQ", QuitStep::Ask, true, kFollowUp},
      {"FQ$Y", QuitStep::Yes, true, kExit},
      {"FQ$N", QuitStep::No, true, kDone},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.ed.active.modified = c.modified;
    EXPECT_EQ(quitFileBuffer(f.ed, c.step), c.result) << c.path << " modified " << c.modified;
    // Quit reads the modified flag but leaves it alone, even after Yes.
    EXPECT_EQ(f.ed.active.modified, c.modified);
  }
}

TEST(Quit, ThroughTheMenu) {
  MenuFixture unmodified;
  unmodified.type("FQ").openMenu();
  EXPECT_TRUE(unmodified.closed);
  EXPECT_EQ(unmodified.quitFlag, 1);

  MenuFixture asked;
  asked.ed.active.modified = true;
  asked.type("FQ").openMenu();
  // Still open because the keys ran out in the confirmation, which starts on No.
  EXPECT_FALSE(asked.closed);
  EXPECT_SCREEN(asked.host, 0, R"(
No   Yes|
Abandon changes without saving?|
)", R"(
BB|
|
)");

  MenuFixture no;
  no.ed.active.modified = true;
  no.type("FQn").openMenu();
  EXPECT_TRUE(no.closed);
  EXPECT_EQ(no.quitFlag, 0);
  EXPECT_TRUE(no.ed.active.modified);

  MenuFixture yes;
  yes.ed.active.modified = true;
  // Chooses Yes by moving from No and pressing Enter, the other way besides the letter.
  yes.type("FQ").press(key::Right).press(key::Enter).openMenu();
  EXPECT_TRUE(yes.closed);
  EXPECT_EQ(yes.quitFlag, 1);
}

// With two file buffers Quit drops the active one and the program goes on
// with the other.
TEST(Quit, WithTwoFileBuffersTheProgramKeepsRunning) {
  MenuFixture m;
  m.setText("first");
  // The new buffer is active and unmodified, so Quit asks nothing and drops it. That "first" is
  // the text afterwards shows the other buffer became active again.
  switchFileBuffer(m.ed, SwitchMode::Swap);  // an empty second file buffer
  m.type("FQ").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.quitFlag, 0);
  EXPECT_EQ(m.ed.windows.bufferCount, 1);
  EXPECT_EQ(m.text(), "first");
}

TEST(QuitScenario, UnmodifiedEndsTheProgram) {
  Scenario s;
  s.writeFile("a.txt", "one\r\n");
  s.press(key::Esc).type("FQ");
  // A result of 0 with exhausted still false means Quit ended the program, not the end of the key
  // script.
  EXPECT_EQ(s.run({"a.txt"}), 0);
  EXPECT_FALSE(s.exhausted);
}

TEST(QuitScenario, ModifiedAsksFirst) {
  Scenario s;
  s.writeFile("a.txt", "one\r\n");
  // Typing x modifies the buffer, so the same keys now stop at the question.
  s.type("x").press(key::Esc).type("FQ");
  EXPECT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(s.row(0).substr(0, 9), "No   Yes ");
  EXPECT_EQ(s.row(1).substr(0, 32), "Abandon changes without saving? ");
}

TEST(QuitScenario, ModifiedNoKeepsEditingYesEnds) {
  Scenario s;
  s.writeFile("a.txt", "one\r\n");
  s.type("x").press(key::Esc).type("FQN");
  EXPECT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(s.ed.quitFlag, 0);
  EXPECT_TRUE(s.ed.active.modified);

  s.press(key::Esc).type("FQY");
  // resume goes on with the same editor and its modified text, so Quit has to ask a second time.
  EXPECT_EQ(s.resume(), 0);
  EXPECT_FALSE(s.exhausted);
  EXPECT_EQ(s.readFile("a.txt"), "one\r\n");  // nothing written
}

}  // namespace
}  // namespace zu::test
