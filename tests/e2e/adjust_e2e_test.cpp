// Adjust through the real program: arrow keys as a terminal sends them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/screen_grid.h"

namespace zu::e2e {
namespace {

// Opens a three-line file, enters Adjust from the Escape menu and checks the screen both during
// the adjustment and after a lone Escape ends it. Each wait must succeed before the next keys go
// out, so Escape is never read together with the letter after it.
TEST(AdjustE2E, ArrowKeysShiftLinesAndEscapeEnds) {
  SessionOptions o;
  o.directory = makeTempDir();
  std::ofstream(o.directory + "/a.txt", std::ios::binary) << "one\r\ntwo\r\nthree\r\n";
  o.args = {"a.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(3, "one")) << s.screenText();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("A");
  ASSERT_TRUE(s.waitForRowContaining(0, "Use cursor keys")) << s.screenText();
  s.send("\x1b[C\x1b[C\x1b[B");
  EXPECT_TRUE(screenBecomes(s, 0, R"(
Use cursor keys to adjust line(s).  Press ESCAPE to exit.|
SHIFT = 2|
       INSERT    COL=3      LINE=2        CHARS=21       FREE=976260|
  one|
  ^wo|
three|
)")) << s.screenText();
  s.send("\x1b");
  EXPECT_TRUE(screenBecomes(s, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file a.txt|
       INSERT    COL=3      LINE=2        CHARS=21       FREE=976260|
  one|
  ^wo|
three|
)")) << s.screenText();
}

}  // namespace
}  // namespace zu::e2e
