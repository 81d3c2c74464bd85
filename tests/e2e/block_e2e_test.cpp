// The block commands in the real program in a pseudo-terminal: a block
// copied and inserted further down, then a paragraph filled.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/screen_grid.h"

namespace zu::e2e {
namespace {

constexpr const char* kDown = "\x1b[B";

// Escape alone opens the menu; the letters follow once it is up, so that
// they are not read as Alt with the letter. The command closes the menu.
void menu(PtySession& s, const char* letters) {
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send(letters);
  ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
}

TEST(BlockTerminal, CopyInsertAndFill) {
  SessionOptions o;
  o.directory = makeTempDir();
  std::ofstream(o.directory + "/p.txt", std::ios::binary) << "alpha beta\r\ngamma\r\n\r\ndelta\r\n";
  o.args = {"p.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(3, "alpha beta")) << s.screenText();

  // Copy line 1 and insert it at the end.
  menu(s, "DM");
  s.send(kDown);
  menu(s, "BC");
  s.send(std::string(kDown) + kDown + kDown);
  menu(s, "BI");
  ASSERT_TRUE(screenBecomes(s, 2, R"(
       INSERT    COL=1      LINE=5        CHARS=40       FREE=976229|
alpha beta|
gamma|
|
delta|
^lpha beta|
|
)")) << s.screenText();

  // Fill lines 1 and 2 into one.
  menu(s, "JB");
  menu(s, "DM");
  s.send(kDown);
  menu(s, "BF");
  ASSERT_TRUE(screenBecomes(s, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file p.txt|
       INSERT    COL=18     LINE=1        CHARS=40       FREE=976229|
alpha beta gamma ^|
|
delta|
alpha beta|
|
)")) << s.screenText();
  EXPECT_EQ(s.bells(), 0);
}

}  // namespace
}  // namespace zu::e2e
