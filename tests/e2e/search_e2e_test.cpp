// Search and Replace in the real program in a pseudo-terminal: the
// questions, the answer menus, the cursor where the search left it, the text
// replaced and written back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/pty_session.h"
#include "e2e/screen_grid.h"

namespace zu::e2e {
namespace {

TEST(SearchAndReplace, InARealTerminal) {
  SessionOptions o;
  o.directory = makeTempDir();
  std::ofstream(o.directory + "/a.txt", std::ios::binary) << "first line\r\nsecond line\r\n";
  o.args = {"a.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(3, "first line")) << s.screenText();

  // Search forward for "SECOND" (case is ignored by default).
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("S");
  ASSERT_TRUE(s.waitForRowContaining(0, "Search for what?")) << s.screenText();
  s.send("SECOND\r");
  ASSERT_TRUE(s.waitForRowContaining(0, "Forward  Backward  Quit")) << s.screenText();
  s.send("F");
  EXPECT_TRUE(screenBecomes(s, 0, R"(
Forward  Backward  Quit|
Search forward for next occurrence.|
       INSERT    COL=7      LINE=2        CHARS=25       FREE=976256|
first line|
second^line|
)")) << s.screenText();

  // Again: not found, a beep, the message, the answer menu still up.
  const int bells = s.bells();
  s.send("F");
  ASSERT_TRUE(s.waitForRowContaining(1, "Target string not found.")) << s.screenText();
  EXPECT_EQ(s.bells(), bells + 1);
  EXPECT_NE(s.row(0).find("Forward  Backward  Quit"), std::string::npos);
  s.send("Q");
  ASSERT_TRUE(s.waitForRowContaining(1, "Editing file a.txt")) << s.screenText();

  // Replace All of "line" from the cursor on: only the second line's.
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("R");
  ASSERT_TRUE(s.waitForRowContaining(0, "Replace what? SECOND")) << s.screenText();
  s.send("line\r");
  ASSERT_TRUE(s.waitForRowContaining(0, "Replace with what?")) << s.screenText();
  s.send("row\r");
  ASSERT_TRUE(s.waitForRowContaining(0, "All  Continue  Once  Skip  Quit")) << s.screenText();
  s.send("A");
  EXPECT_TRUE(screenBecomes(s, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file a.txt|
       INSERT    COL=11     LINE=2        CHARS=24       FREE=976257|
first line|
second row^|
)")) << s.screenText();

  // Written back with File Update.
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("FU");
  ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
  std::ifstream in(o.directory + "/a.txt", std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str().substr(0, 24), "first line\r\nsecond row\r\n");
}

}  // namespace
}  // namespace zu::e2e
