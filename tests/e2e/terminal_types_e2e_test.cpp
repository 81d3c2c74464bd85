// Each common terminal type through its own terminfo entry: the first screen,
// typing, a scroll, the menu, and the terminal given back at the end, or the
// display refusal where nothing can be shown. Then resizes while the menu, a
// prompt or a long command holds the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/screen_grid.h"

namespace zu::e2e {
namespace {

constexpr const char* kTitle = "            ZU - Program Text Editor                                      V1.05";
constexpr const char* kMenuRoot = "Adjust  Block  Convert  Define  File  Jump  Replace  Search  Undelete  Window";

// Lines 22 and 23 are wider than the screen, so the bottom-right cell holds
// text at the start ("2" of line 22) and after a one-row scroll ("3").
std::string lineText(int n) {
  std::string s = "line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + " ";
  if (n == 22 || n == 23) {
    while (s.size() < 79) s += static_cast<char>('a' + s.size() % 26);
    s += static_cast<char>('0' + n % 10);
    s += "tail beyond the screen";
  }
  return s;
}

SessionOptions sessionFor(const std::string& term) {
  SessionOptions o;
  o.directory = makeTempDir();
  std::ofstream out(o.directory + "/t.txt", std::ios::binary);
  for (int n = 1; n <= 40; ++n) out << lineText(n) << "\r\n";
  o.args = {"t.txt"};
  o.term = term;
  return o;
}

std::string shown(int n) { return lineText(n).substr(0, 80); }

struct TerminalType {
  const char* term;
  bool altScreen;          // the entry has an alternate screen
  const char* keypadOn;    // its application keypad mode, "" where it has none
  const char* keypadOff;
  bool refused;            // no entry: the display refusal
};

void PrintTo(const TerminalType& t, std::ostream* os) { *os << t.term; }

class EveryTerminal : public ::testing::TestWithParam<TerminalType> {};

TEST_P(EveryTerminal, StartTypeScrollMenuAndGiveBack) {
  const TerminalType& t = GetParam();
  PtySession s(sessionFor(t.term));
  if (t.refused) {
    int status = s.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(s.screenText().find("*** ZU requires 80X25 video display mode ***"), std::string::npos) << s.screenText();
    EXPECT_TRUE(sameModes(s.modes(), s.modesBefore()));
    EXPECT_FALSE(s.altScreen());
    return;
  }

  // The first screen, the full-width bottom row included.
  ASSERT_TRUE(s.waitForRow(24, shown(22))) << s.screenText();
  EXPECT_TRUE(s.waitForRow(0, kTitle)) << s.screenText();
  EXPECT_EQ(s.row(1).substr(0, 18), "Editing file t.txt");
  EXPECT_EQ(s.row(3).substr(0, 8), "line 01 ");
  EXPECT_EQ(s.cell(0, 20).reverse, true);
  EXPECT_EQ(s.altScreen(), t.altScreen);
  const std::string& out = s.output();
  if (*t.keypadOn != '\0') {
    EXPECT_NE(out.find(t.keypadOn), std::string::npos) << "keypad left in numeric mode";
  }

  // Typing.
  s.send("xy");
  ASSERT_TRUE(s.waitForRow(3, "xyline 01")) << s.screenText();
  EXPECT_TRUE(s.waitForRowContaining(2, "COL=3 ")) << s.screenText();
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorColumn(), 2);

  // Down to the lowest cursor row, then one more: the window scrolls a row.
  for (int line = 2; line <= 22; ++line) {
    s.send("\x1b[B");
    ASSERT_TRUE(s.waitForRowContaining(2, "LINE=" + std::to_string(line) + " ")) << s.screenText();
  }
  EXPECT_TRUE(s.waitForRow(3, "line 02")) << s.screenText();
  EXPECT_TRUE(s.waitForRow(23, shown(22))) << s.screenText();
  EXPECT_TRUE(s.waitForRow(24, shown(23))) << s.screenText();
  EXPECT_EQ(s.cursorRow(), 23);

  // The menu, and back.
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, kMenuRoot)) << s.screenText();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRow(0, kTitle)) << s.screenText();
  EXPECT_EQ(s.row(3).substr(0, 8), "line 02 ");

  // File Quit, abandoning the change.
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, kMenuRoot)) << s.screenText();
  s.send("F");
  ASSERT_TRUE(s.waitForRowContaining(0, "Quit")) << s.screenText();
  s.send("Q");
  s.drain(100);
  if (!s.exited()) s.send("Y");
  int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status << s.screenText();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(sameModes(s.modes(), s.modesBefore())) << "terminal modes differ from those found";
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.cursorVisible());
  size_t pasteOn = out.rfind("\x1b[?2004h"), pasteOff = out.rfind("\x1b[?2004l");
  ASSERT_NE(pasteOff, std::string::npos);
  EXPECT_GT(pasteOff, pasteOn) << "bracketed paste left on";
  if (*t.keypadOn != '\0') {
    size_t off = out.rfind(t.keypadOff);
    ASSERT_NE(off, std::string::npos) << "keypad left in application mode";
    EXPECT_GT(off, out.rfind(t.keypadOn));
  }
}

constexpr const char* kXtermKeypadOn = "\x1b[?1h\x1b=";
constexpr const char* kXtermKeypadOff = "\x1b[?1l\x1b>";

INSTANTIATE_TEST_SUITE_P(
    Types, EveryTerminal,
    ::testing::Values(TerminalType{"xterm-256color", true, kXtermKeypadOn, kXtermKeypadOff, false},
                      TerminalType{"tmux-256color", true, kXtermKeypadOn, kXtermKeypadOff, false},
                      TerminalType{"screen", true, kXtermKeypadOn, kXtermKeypadOff, false},
                      TerminalType{"screen-256color", true, kXtermKeypadOn, kXtermKeypadOff, false},
                      TerminalType{"linux", false, "", "", false},
                      TerminalType{"vt100", false, kXtermKeypadOn, kXtermKeypadOff, false},
                      TerminalType{"vt220", false, "", "", false},
                      TerminalType{"ansi", false, "", "", false},
                      TerminalType{"no-such-terminal", false, "", "", true}),
    [](const auto& info) {
      std::string n = info.param.term;
      for (char& c : n) if (c == '-') c = '_';
      return n;
    });

// --- Keys -----------------------------------------------------------------

TEST(TerminalKeys, CtrlJTypesALoneLineFeed) {
  PtySession s(sessionFor("xterm-256color"));
  ASSERT_TRUE(s.waitForRowContaining(3, "line 01")) << s.screenText();
  s.send("a\nb");  // Ctrl+J between two letters: no new line
  ASSERT_TRUE(s.waitForRow(3, "a\xe2\x97\x99" "bline 01")) << s.screenText();
  EXPECT_TRUE(s.waitForRowContaining(2, "LINE=1 ")) << s.screenText();
  EXPECT_EQ(s.row(4).substr(0, 8), "line 02 ");
}

TEST(TerminalKeys, KeypadInApplicationMode) {
  PtySession s(sessionFor("xterm-256color"));
  ASSERT_TRUE(s.waitForRowContaining(3, "line 01")) << s.screenText();
  // Keypad 2 and 8 move the cursor; keypad + and - beep and type nothing.
  s.send("\x1bOr\x1bOr");
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=3 ")) << s.screenText();
  s.send("\x1bOx");
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=2 ")) << s.screenText();
  int bells = s.bells();
  s.send("\x1bOk\x1bOmz");
  ASSERT_TRUE(s.waitForRow(4, "zline 02")) << s.screenText();
  EXPECT_EQ(s.bells(), bells + 2);
}

// --- Resizes ------------------------------------------------------------------

// Smaller than 80 x 25 (the top-left part shows), then back: the whole screen again.
void shrinkAndRestore(PtySession& s, int row, const std::string& expected) {
  s.resize(20, 60);
  ASSERT_TRUE(s.waitForRow(row, expected.substr(0, 60))) << s.screenText();
  s.resize(25, 80);
  ASSERT_TRUE(s.waitForRow(row, expected)) << s.screenText();
  EXPECT_TRUE(s.waitForRow(24, shown(22))) << s.screenText();
}

TEST(TerminalResize, WhileTheMenuIsShown) {
  PtySession s(sessionFor("xterm-256color"));
  ASSERT_TRUE(s.waitForRow(24, shown(22))) << s.screenText();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, kMenuRoot)) << s.screenText();
  std::string menu = s.row(0);
  shrinkAndRestore(s, 0, menu);
  s.send("F");  // the menu still answers
  EXPECT_TRUE(s.waitForRowContaining(0, "Quit")) << s.screenText();
}

TEST(TerminalResize, WhileAPromptIsShown) {
  PtySession s(sessionFor("xterm-256color"));
  ASSERT_TRUE(s.waitForRow(24, shown(22))) << s.screenText();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, kMenuRoot)) << s.screenText();
  s.send("FW");
  ASSERT_TRUE(s.waitForRowContaining(0, "Write to what filename?")) << s.screenText();
  std::string prompt = s.row(0);
  shrinkAndRestore(s, 0, prompt);
  s.send("q");  // the prompt still takes keys
  EXPECT_TRUE(s.waitForRowContaining(0, "q")) << s.screenText();
}

TEST(TerminalResize, WhileALongCommandRuns) {
  // End over a text of 300,000 bytes shows the wait message while it moves;
  // the terminal shrinks and grows back meanwhile.
  SessionOptions o = sessionFor("xterm-256color");
  {
    std::ofstream out(o.directory + "/t.txt", std::ios::binary);
    for (int n = 1; n <= 5000; ++n) out << "line " << n << " of a long text to move across the gap\r\n";
  }
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(3, "line 1 of")) << s.screenText();
  s.send("\x1b[F");
  s.resize(20, 60);
  s.resize(25, 80);
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=5001 ")) << s.screenText();
  EXPECT_TRUE(s.waitForRow(0, kTitle)) << s.screenText();
  EXPECT_TRUE(s.waitForRow(1, "Editing file t.txt")) << s.screenText();
  EXPECT_TRUE(s.waitForRow(13, "line 5000 of a long text to move across the gap")) << s.screenText();
  EXPECT_TRUE(s.waitForRow(14, "")) << s.screenText();
  EXPECT_EQ(s.cursorRow(), 14);
}

TEST(TerminalResize, WhileTheCommandProcessorRuns) {
  // The shell of File Command has the terminal when it shrinks and grows
  // back; the editor takes it again at its size and draws it all.
  SessionOptions o = sessionFor("xterm-256color");
  o.env = {"COMSPEC=/bin/sh", "PS1=$ ", "ENV="};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(24, shown(22))) << s.screenText();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, kMenuRoot)) << s.screenText();
  s.send("FC");
  ASSERT_TRUE(s.waitForRowContaining(0, "Type exit to return to editor.")) << s.screenText();
  s.resize(20, 60);
  s.send("echo small-$((2*3))\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.screenText().find("small-6") != std::string::npos; })) << s.screenText();
  s.resize(25, 80);
  s.send("exit\r");
  ASSERT_TRUE(s.waitForRow(0, kTitle)) << s.screenText();
  EXPECT_TRUE(s.waitForRow(24, shown(22))) << s.screenText();
  EXPECT_EQ(s.row(3).substr(0, 8), "line 01 ");
  EXPECT_TRUE(s.altScreen());
}

}  // namespace
}  // namespace zu::e2e
