// One and two windows, on one text or on two file buffers: Window 1-window,
// 2-windows and Other-window, File Other beside them, the separator row, the
// file line, edits seen in the other window, and Quit and Save+exit from
// either file buffer.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"
#include "support/screen_expect.h"
#include "text/gap_buffer.h"

namespace zu::test {
namespace {

std::string lines(const char* stem, int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += stem + std::to_string(i) + "\r\n";
  return s;
}

// t.txt of 30 lines, b.txt of 5; the program started on t.txt.
struct TwoFiles : Scenario {
  TwoFiles() {
    writeFile("t.txt", lines("line ", 30));
    writeFile("b.txt", lines("B", 5));
  }
  int start() { return run({"t.txt"}); }
};

TEST(TwoWindows, OneTextInBothWindows) {
  TwoFiles s;
  s.press(key::Down, 4).press(key::Right, 2);
  s.type("\x1b" "W2");
  ASSERT_EQ(s.start(), -1);
  // Both windows show the text around the cursor's line; the lower window's
  // cursor starts at column 0 of that line.
  EXPECT_SCREEN(s.host, 1, R"(
Editing file t.txt|
       INSERT    COL=3      LINE=5        CHARS=261      FREE=976020|
line 1|
line 2|
line 3|
line 4|
li^e 5|
line 6|
line 7|
line 8|
line 9|
line 10|
--------------------------------------------------------------------------------|
line 1|
line 2|
line 3|
line 4|
line 5|
line 6|
line 7|
line 8|
line 9|
line 10|
line 11|
)");
  // Typing in the lower window redraws only its own row; the upper window
  // shows the edit after the next menu command (here an Escape at the root).
  s.type("\x1b" "WO").type("x");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_EQ(s.row(7).substr(0, 7), "line 5 ");
  EXPECT_EQ(s.row(18).substr(0, 7), "xline 5");
  EXPECT_EQ(s.host.cursorRow(), 18);
  EXPECT_EQ(s.host.cursorColumn(), 1);
  s.type("\x1b\x1b");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_EQ(s.row(7).substr(0, 7), "xline 5");
  EXPECT_EQ(s.host.cursorRow(), 18);
  EXPECT_EQ(s.host.cursorColumn(), 1);
}

// Lines added or removed above the other window's line keep it on the same
// text line; lines below it leave it alone.
TEST(TwoWindows, EditsAboveTheOtherWindowKeepItsLine) {
  struct Case {
    const char* name;
    const char* keys;    // in the upper window, on line 2 column 0
    const char* other;   // the text of the lower window's cursor line afterwards
  };
  const Case cases[] = {
      {"Enter twice", "\r\r", "line 8"},
      {"Shift+Ins", "{ShiftIns}", "line 8"},
      {"Backspace across a line end", "{Backspace}", "line 8"},
      {"Shift+Del, Undelete twice", "{ShiftDel}\x1bU\x1bU", "line 8"},
      {"Del at the line end", "{ShiftRight}{Del}", "line 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoFiles s;
    s.press(key::Down, 7).type("\x1b" "W2");      // both windows on line 8
    s.press(key::Home).press(key::Down);          // the upper window to line 2
    std::string keys = c.keys;
    const std::pair<const char*, Key> named[] = {{"{ShiftIns}", key::ShiftIns}, {"{Backspace}", key::Backspace},
                                                 {"{ShiftDel}", key::ShiftDel}, {"{ShiftRight}", key::ShiftRight},
                                                 {"{Del}", key::Del}};
    while (!keys.empty()) {
      bool found = false;
      for (const auto& [name, k] : named) {
        if (keys.rfind(name, 0) == 0) {
          s.press(k);
          keys.erase(0, std::string(name).size());
          found = true;
        }
      }
      if (!found) {
        s.type(keys.substr(0, 1));
        keys.erase(0, 1);
      }
    }
    s.type("\x1b" "WO");
    ASSERT_EQ(s.start(), -1);
    // The lower window's cursor is at the start of the line it was on.
    std::string t = s.text();
    const size_t at = static_cast<size_t>(s.cursorIndex());
    EXPECT_EQ(t.substr(at, t.find("\r\n", at) - at), c.other);
    EXPECT_EQ(checkInvariants(s.ed), "");
  }
}

TEST(TwoWindows, TwoFileBuffers) {
  TwoFiles s;
  s.press(key::Down, 2).press(key::Right);
  s.type("\x1b" "FOb.txt\r").press(key::Down).press(key::Right);
  s.type("\x1b" "W2");
  ASSERT_EQ(s.start(), -1);
  // The lower window shows the parked file buffer at its own position.
  EXPECT_SCREEN(s.host, 1, R"(
Editing file b.txt|
       INSERT    COL=2      LINE=2        CHARS=20       FREE=975997|
B1|
B^|
B3|
B4|
B5|
|
|
|
|
|
--------------------------------------------------------------------------------|
line 1|
line 2|
line 3|
line 4|
line 5|
line 6|
line 7|
line 8|
line 9|
line 10|
line 11|
)");
  // Window Other-window and File Other both make the other window and its
  // file buffer active.
  for (const char* keys : {"\x1b" "WO", "\x1b" "FO"}) {
    SCOPED_TRACE(keys);
    s.type(keys);
    ASSERT_EQ(s.resume(), -1);
    EXPECT_EQ(s.row(1).substr(0, 18), "Editing file t.txt");
    EXPECT_EQ(s.host.cursorRow(), 16);
    EXPECT_EQ(s.host.cursorColumn(), 1);
    EXPECT_EQ(s.ed.windows.windowMode, 2);
    s.type(keys);
    ASSERT_EQ(s.resume(), -1);
    EXPECT_EQ(s.row(1).substr(0, 18), "Editing file b.txt");
    EXPECT_EQ(s.host.cursorRow(), 4);
    EXPECT_EQ(s.host.cursorColumn(), 1);
    EXPECT_EQ(s.ed.windows.windowMode, 1);
  }
  // 2-windows again changes nothing but draws the separator once more.
  s.host.video()[13 * 160] = 'x';
  s.type("\x1b" "W2");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_EQ(s.row(13), std::string(80, '-'));
  EXPECT_EQ(s.row(1).substr(0, 18), "Editing file b.txt");
  EXPECT_EQ(s.ed.windows.windowMode, 1);
  EXPECT_EQ(s.host.cursorRow(), 4);
  // 1-window from the lower window: its file buffer and position fill the screen.
  s.type("\x1b" "WO\x1b" "W1");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_SCREEN(s.host, 1, R"(
Editing file t.txt|
       INSERT    COL=2      LINE=3        CHARS=261      FREE=975997|
line 1|
line 2|
l^ne 3|
line 4|
)");
  EXPECT_EQ(s.row(13), "line 11" + std::string(73, ' '));
  EXPECT_EQ(s.row(24), "line 22" + std::string(73, ' '));
  EXPECT_EQ(s.host.beeps, 0);
}

TEST(TwoWindows, OtherWindowWithOneWindowChangesNothing) {
  TwoFiles s;
  s.press(key::Down, 3).press(key::Right);
  s.type("\x1b" "WO");
  ASSERT_EQ(s.start(), -1);
  EXPECT_EQ(s.ed.windows.windowMode, 0);
  EXPECT_EQ(s.ed.active.lineNumber, 4);
  EXPECT_EQ(s.host.cursorRow(), 6);
  EXPECT_EQ(s.host.cursorColumn(), 1);
  EXPECT_EQ(s.row(13), "line 11" + std::string(73, ' '));
}

// Save+exit in the upper window with two file buffers: the other file buffer
// stays and becomes active in the upper window; the lower window shows it too.
TEST(TwoWindows, SaveAndExitInTheUpperWindow) {
  TwoFiles s;
  s.press(key::Down, 2);
  s.type("\x1b" "FOb.txt\r").type("y");
  s.type("\x1b" "W2\x1b" "FS");
  ASSERT_EQ(s.start(), -1);
  EXPECT_EQ(s.readFile("b.txt"), "yB1\r\nB2\r\nB3\r\nB4\r\nB5\r\n");  // a DOS file without end mark
  EXPECT_EQ(s.ed.windows.bufferCount, 1);
  EXPECT_SCREEN(s.host, 1, R"(
Editing file t.txt|
       INSERT    COL=1      LINE=3        CHARS=261      FREE=976020|
line 1|
line 2|
^ine 3|
line 4|
line 5|
line 6|
line 7|
line 8|
line 9|
line 10|
--------------------------------------------------------------------------------|
line 1|
line 2|
line 3|
line 4|
line 5|
line 6|
line 7|
line 8|
line 9|
line 10|
line 11|
)");
}

// Quit and Save+exit drop the active file buffer and return to the other; the
// program ends only with the last.
TEST(TwoFileBuffers, QuitAndSaveAndExitFromEitherBuffer) {
  struct Case {
    const char* name;
    const char* keys;       // after b.txt was opened beside t.txt and both got an "x"
    const char* left;       // the name of the remaining file buffer
    const char* tFile;      // t.txt on disc afterwards
    const char* bFile;      // b.txt on disc afterwards
  };
  const std::string t = lines("line ", 30);
  const std::string b = lines("B", 5);
  // DOS files without an end mark: saved as they were, with the x.
  const std::string tSaved = "x" + t;
  const std::string bSaved = "x" + b;
  const Case cases[] = {
      {"Quit the second", "\x1b" "FQY", "t.txt", t.c_str(), b.c_str()},
      {"Quit the first", "\x1b" "FO\x1b" "FQY", "b.txt", t.c_str(), b.c_str()},
      {"Save+exit the second", "\x1b" "FS", "t.txt", t.c_str(), bSaved.c_str()},
      {"Save+exit the first", "\x1b" "FO\x1b" "FS", "b.txt", tSaved.c_str(), b.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoFiles s;
    s.type("x\x1b" "FOb.txt\r").type("x").type(c.keys);
    ASSERT_EQ(s.start(), -1);
    EXPECT_EQ(s.ed.windows.bufferCount, 1);
    EXPECT_EQ(s.row(1).substr(0, 18), std::string("Editing file ") + c.left);
    EXPECT_EQ(s.readFile("t.txt"), c.tFile);
    EXPECT_EQ(s.readFile("b.txt"), c.bFile);
    // The remaining one still holds its x; quitting it ends the program.
    EXPECT_EQ(s.text().substr(0, 2), std::string("x") + (c.left[0] == 't' ? "l" : "B"));
    s.type("\x1b" "FQY");
    EXPECT_EQ(s.resume(), 0);
    EXPECT_EQ(s.host.beeps, 0);
  }
}

// Edit and Merge act on the active file buffer only; the parked one keeps
// its text, name and place whichever side of the active text it lies: below
// it while the second file buffer is active, above it while the first is.
TEST(TwoFileBuffers, EditAndMergeInEitherLayout) {
  for (bool inFirst : {false, true}) {
    SCOPED_TRACE(inFirst);
    TwoFiles s;
    s.writeFile("c.txt", "C\r\n");
    s.type("\x1b" "FOb.txt\r");
    if (inFirst) s.type("\x1b" "FO");
    s.type("\x1b" "FMc.txt\r").type("\x1b" "FEYc.txt\r");
    ASSERT_EQ(s.start(), -1);
    EXPECT_EQ(s.ed.windows.parkedStart > s.ed.text.textBase, inFirst);
    EXPECT_EQ(s.text(), "C\r\n");
    EXPECT_EQ(s.row(1).substr(0, 18), "Editing file c.txt");
    EXPECT_EQ(checkInvariants(s.ed), "");
    s.type("\x1b" "FO");
    ASSERT_EQ(s.resume(), -1);
    EXPECT_EQ(s.text(), inFirst ? lines("B", 5) : lines("line ", 30));
    EXPECT_EQ(s.row(1).substr(0, 18), inFirst ? "Editing file b.txt" : "Editing file t.txt");
    EXPECT_EQ(s.host.beeps, 0);
  }
}

// File Command with two file buffers in two windows: both texts come back
// and both windows are drawn again, the active one still active.
TEST(TwoFileBuffers, ShellRoundTripKeepsBothAndRedrawsBothWindows) {
  const std::string t = "line 1\r\nline 2\r\ntline 3\r\n" + lines("line ", 30).substr(24);
  const std::string b = "B1\r\nbB2\r\nB3\r\nB4\r\nB5\r\n";
  for (bool inFirst : {false, true}) {
    SCOPED_TRACE(inFirst);
    TwoFiles s;
    s.press(key::Down, 2).type("t");
    s.type("\x1b" "FOb.txt\r").press(key::Down).type("b");
    if (inFirst) s.type("\x1b" "FO");  // the parked text above the active one
    s.type("\x1b" "W2\x1b" "FC");
    ASSERT_EQ(s.start(), -1);
    ASSERT_EQ(s.host.executed.size(), 1u);
    EXPECT_EQ(s.text(), inFirst ? t : b);
    EXPECT_EQ(s.cursorIndex(), inFirst ? 17 : 5);
    EXPECT_EQ(checkInvariants(s.ed), "");
    EXPECT_EQ(s.row(1).substr(0, 18), inFirst ? "Editing file t.txt" : "Editing file b.txt");
    EXPECT_EQ(s.row(13), std::string(80, '-'));
    EXPECT_EQ(s.row(inFirst ? 5 : 4).substr(0, 4), inFirst ? "tlin" : "bB2 ");
    EXPECT_EQ(s.row(inFirst ? 15 : 16).substr(0, 4), inFirst ? "bB2 " : "tlin");
    EXPECT_EQ(s.host.cursorRow(), inFirst ? 5 : 4);
    s.type("\x1b" "FO");
    ASSERT_EQ(s.resume(), -1);
    EXPECT_EQ(s.text(), inFirst ? b : t);
    EXPECT_EQ(s.host.beeps, 0);
  }
}

}  // namespace
}  // namespace zu::test
