// Commands reached through the menu: results with Failed, the Edit
// confirmation and its reset, jumps, marker and Undelete; and the menu as the
// main loop opens and closes it.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "state/editor.h"
#include "support/scenario.h"
#include "editing/cursor.h"
#include "editing/editing.h"
#include "text/gap_buffer.h"

namespace zu::test {
namespace {

const char* const kFileItems = "Command  Edit  Merge  Other  Profile  Quit  Save+exit  Update  Write";

TEST(MenuCommands, DoneWithFailedClosesKeepingTheMessageAndBeeps) {
  MenuFixture m;
  m.setText("one\r\ntwo\r\n");  // marker and cursor both at the start: no block
  m.type("BW").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.host.beeps, 1);
  EXPECT_EQ(m.row(1), "Define block begin/end with marker and cursor.");
  EXPECT_EQ(m.host.attributeAt(0, 1), 0x78);
  EXPECT_TRUE(m.ed.status.messagePending);
}

TEST(MenuCommands, EditAsksForTheFileAndEscapeReturnsToTheFileMenu) {
  MenuFixture m;
  m.type("FE").openMenu();
  EXPECT_EQ(m.row(0), "Edit what file?");
  m.type("FE").press(key::Esc).openMenu();
  EXPECT_FALSE(m.closed);
  EXPECT_EQ(m.row(0), kFileItems);
  EXPECT_EQ(m.highlighted(), "Edit");
}

TEST(MenuCommands, EditConfirmationNoChangesNothing) {
  MenuFixture m;
  m.setText("keep\r\n");
  m.ed.active.modified = true;
  m.type("FEN").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.text(), "keep\r\n");
  EXPECT_TRUE(m.ed.active.modified);
  EXPECT_EQ(m.row(0), "WAIT .....");
}

// A failed Edit after Yes comes back to the File menu, not to the
// confirmation, with its message kept on row 1 and a beep.
TEST(MenuCommands, FailedEditAfterYesReturnsToTheFileMenuWithItsMessage) {
  MenuFixture m;
  m.host.directory = ::testing::TempDir();
  m.setText("keep\r\n");
  m.ed.active.modified = true;
  m.type("FEY").type("no-such-directory/x.txt\r").openMenu();
  EXPECT_FALSE(m.closed);
  EXPECT_EQ(m.row(0), kFileItems);
  EXPECT_EQ(m.highlighted(), "Edit");
  EXPECT_EQ(m.row(1), "Unable to open or create file.");
  EXPECT_EQ(m.host.beeps, 1);
  EXPECT_EQ(m.text(), "keep\r\n");

  // The message stays until the next key; Escape then goes to the root.
  m.type("FEY").type("no-such-directory/x.txt\r").press(key::Esc).openMenu();
  EXPECT_EQ(m.highlighted(), "File");
  EXPECT_EQ(m.row(1), "Command,  Edit,  Merge,  Other,  Quit,  Save&exit,  Update,  Write");
}

TEST(MenuCommands, JumpsMarkerAndUndelete) {
  MenuFixture m;
  m.setText("one\r\ntwo\r\nthree");
  m.type("JE").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.cursorIndex(), 15);
  EXPECT_EQ(m.ed.active.lineNumber, 3);

  m.type("DM").openMenu();
  EXPECT_EQ(m.ed.active.markerOffset, 16);  // the text end, where JE left the cursor

  m.type("JB").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.cursorIndex(), 0);
  EXPECT_EQ(m.ed.active.lineNumber, 1);

  deleteLine(m.ed);
  EXPECT_EQ(m.text(), "two\r\nthree");
  m.type("U").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.text(), "one\r\ntwo\r\nthree");
}

// ---------------------------------------------------------------------------
// Through the main loop.

TEST(MenuScenario, EscapeAndF8OpenTheMenu) {
  for (Key k : {key::Esc, key::F8}) {
    Scenario s;
    s.writeFile("a.txt", "one\r\n");
    s.press(k);
    EXPECT_EQ(s.run({"a.txt"}), -1);
    EXPECT_EQ(s.row(0).substr(0, 16), "Adjust  Block  C");
    EXPECT_EQ(s.row(1).substr(0, 36), "Adjust column alignment of line(s). ");
  }
}

TEST(MenuScenario, ClosingBringsTheTitleAndFileLineBack) {
  Scenario s;
  s.writeFile("a.txt", "one\r\n");
  s.press(key::Esc).press(key::Esc);
  EXPECT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(s.row(0).substr(12, 24), "ZU - Program Text Editor");
  EXPECT_EQ(s.row(1).substr(0, 19), "Editing file a.txt ");
}

TEST(MenuScenario, ModeFlagsShowOnTheStatusLine) {
  Scenario s;
  s.writeFile("a.txt", "one\r\n");
  s.press(key::Esc).type("DWE").press(key::Esc).type("DC").press(key::Esc).type("DN");
  s.run({"a.txt"});
  EXPECT_EQ(s.cells(2, 70, 79), "CA  SP  WR");
  s.press(key::Esc).type("DWD").press(key::Esc).type("DI").press(key::Esc).type("DU");
  s.resume();
  EXPECT_EQ(s.cells(2, 70, 79), "          ");
}

}  // namespace
}  // namespace zu::test

namespace zu::test {
namespace {

// With two windows on one file buffer, closing the menu after a command
// redraws the other window when the cursor's line is near enough to it.
TEST(MenuClosingRefresh, RunsOnlyForTwoWindowsOnOneBufferNearTheCursor) {
  struct Case {
    const char* name;
    int windowMode;
    int bufferCount;
    int32_t otherWindowLine;
    bool refreshed;
    bool escapeAtRoot = false;  // closed by Escape instead of a command
  };
  const Case cases[] = {
      {"two windows, one buffer, same line", 1, 1, 1, true},
      {"closed by Escape at the root", 1, 1, 1, true, true},
      {"other window ten lines away", 1, 1, 11, true},
      {"other window eleven lines away", 1, 1, 12, false},
      {"one window", 0, 1, 1, false},
      {"two file buffers", 1, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture m;
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line" + std::to_string(i) + "\r\n";
    m.setText(text);
    m.ed.windows.windowMode = c.windowMode;
    m.ed.windows.windowHeight = c.windowMode ? 10 : 22;
    m.ed.windows.bufferCount = c.bufferCount;
    m.ed.windows.otherWindowLine = c.otherWindowLine;
    if (c.escapeAtRoot) {
      m.press(key::Esc);
    } else {
      m.type("DC");
    }
    m.openMenu();
    ASSERT_TRUE(m.closed);
    bool drawn = false;
    for (int r = 3; r < 25; ++r) drawn = drawn || m.row(r).rfind("line1", 0) == 0;
    EXPECT_EQ(drawn, c.refreshed);
  }
}

}  // namespace
}  // namespace zu::test
