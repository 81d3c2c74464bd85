// Undo and redo in the real program in a pseudo-terminal: Ctrl+Z and Ctrl+Y
// as the terminal sends them, and a 0x19 inside a bracketed paste, which
// is a character.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/screen_grid.h"

namespace zu::e2e {
namespace {

TEST(UndoTerminal, CtrlZUndoesCtrlYRedoesAPasted0x19IsTyped) {
  SessionOptions o;
  o.directory = makeTempDir();
  std::ofstream(o.directory + "/u.txt", std::ios::binary) << "one\r\n";
  o.args = {"u.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(3, "one")) << s.screenText();

  s.send("new ");
  ASSERT_TRUE(s.waitForRowContaining(3, "new one")) << s.screenText();
  s.send("\x1a");  // Ctrl+Z
  ASSERT_TRUE(screenBecomes(s, 2, R"(
       INSERT    COL=1      LINE=1        CHARS=5        FREE=976276|
^ne|
|
)")) << s.screenText();
  s.send("\x1a");
  ASSERT_TRUE(s.waitForRow(1, "Nothing to undo.")) << s.screenText();
  s.send("\x19");  // Ctrl+Y
  ASSERT_TRUE(screenBecomes(s, 2, R"(
       INSERT    COL=5      LINE=1        CHARS=9        FREE=976272|
new ^ne|
|
)")) << s.screenText();

  s.send("\x1b[200~\x19\x1b[201~");
  ASSERT_TRUE(s.waitForRowContaining(2, "CHARS=10")) << s.screenText();
  s.send("\x1a");  // the pasted byte, typed, is a step of its own
  ASSERT_TRUE(s.waitForRowContaining(2, "CHARS=9")) << s.screenText();
}

}  // namespace
}  // namespace zu::e2e
