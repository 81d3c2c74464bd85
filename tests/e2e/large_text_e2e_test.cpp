// A text three times the design's area through the real program: the area
// grows on the terminal host's own memory, the status line shows the sizes
// shortened, Jump reaches past 32,767, and Update writes the text back whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/screen_grid.h"
#include "e2e/session_steps.h"

namespace zu::e2e {
namespace {

TEST(LargeTextE2E, LoadJumpTypeAndUpdate) {
  SessionOptions o;
  o.directory = makeTempDir();
  // 100,000 lines of 30 bytes: 3,000,000 on disc, 3,100,000 in the text.
  std::string text;
  for (int i = 1; i <= 100000; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %06d of a large text..\n", i);
    text += line;
  }
  ASSERT_EQ(text.size(), 3000000u);
  std::ofstream(o.directory + "/big.txt", std::ios::binary) << text;
  o.args = {"big.txt"};
  PtySession s(o);
  // The area grew once, to 1.5 x the 3,004,725 bytes the load asked for.
  ASSERT_TRUE(s.waitForRowContaining(2, "CHARS=", 30000)) << s.screenText();
  ASSERT_TRUE(screenBecomes(s, 2, R"(
       INSERT    COL=1      LINE=1        CHARS=3100K    FREE=1402K|
^ine 000001 of a large text..|
)")) << s.screenText();

  menuItems(s, "JL");
  ASSERT_TRUE(s.waitForRowContaining(0, "Jump to what line number?")) << s.screenText();
  s.send("99999\r");
  EXPECT_TRUE(s.waitForRowContaining(2, "LINE=99999 ")) << s.screenText();
  s.send("x");
  EXPECT_TRUE(s.waitForRowContaining(2, "COL=2      LINE=99999")) << s.screenText();

  menuItems(s, "FU");
  ASSERT_TRUE(s.waitForRowContaining(1, "Editing file big.txt")) << s.screenText();
  std::string expected = text;
  expected.insert(99998 * 30, "x");
  EXPECT_TRUE(s.waitUntil([&] { return fileText(o.directory + "/big.txt") == expected; }, 30000));
  menuItems(s, "FQ");
  EXPECT_EQ(s.waitExit(30000), 0);
}

// A file of 12,000,000 bytes shows its first screen while the rest comes
// in; a key typed at once waits for the rest, and the text is whole.
TEST(LargeTextE2E, AKeyTypedAtOnceFindsTheWholeText) {
  SessionOptions o;
  o.directory = makeTempDir();
  // 400,000 lines of 30 bytes.
  std::string text;
  for (int i = 1; i <= 400000; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %06d of a large text..\n", i);
    text += line;
  }
  ASSERT_EQ(text.size(), 12000000u);
  std::ofstream(o.directory + "/big.txt", std::ios::binary) << text;
  o.args = {"big.txt"};
  PtySession s(o);
  s.send("x");
  // The text area as the usual load makes it: 1.5 x the file.
  ASSERT_TRUE(s.waitForRowContaining(2, "COL=2 ", 30000)) << s.screenText();
  ASSERT_TRUE(screenBecomes(s, 2, R"(
       INSERT    COL=2      LINE=1        CHARS=12400K   FREE=5602K|
x^ine 000001 of a large text..|
)")) << s.screenText();
  s.send("\x1b[F");  // End: the end of the text
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=400001", 30000)) << s.screenText();
  menuItems(s, "FU");
  ASSERT_TRUE(s.waitForRowContaining(1, "Editing file big.txt")) << s.screenText();
  EXPECT_TRUE(s.waitUntil([&] { return fileText(o.directory + "/big.txt") == "x" + text; }, 30000));
  menuItems(s, "FQ");
  EXPECT_EQ(s.waitExit(30000), 0);
}

}  // namespace
}  // namespace zu::e2e
