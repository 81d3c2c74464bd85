// Every key of the command table through the real main loop, from one
// starting position: the text, the cursor, the status line and the window
// rows after the key. The starting position is chosen so that no two keys
// leave the same screen, so a key wired to another key's command, or a
// command whose change never reaches the screen, fails its case.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {
namespace {

// Thirty lines; line 5 has three words for the word and line-end moves.
std::string startText() {
  std::string s;
  for (int i = 1; i <= 30; ++i) s += (i == 5 ? std::string("aaa bbbbb ccc") : "line " + std::to_string(i)) + "\r\n";
  return s;
}

// The cursor at line 5, column 6 ("aaa bb|bbb ccc"), the window starting at
// line 2 (so that Shift+Down has something to scroll back).
void placeCursor(Scenario& s) { s.press(key::Down, 21).press(key::Up, 17).press(key::Right, 6); }

// Text with '|' at the cursor.
std::string withCursor(Scenario& s) {
  std::string t = s.text();
  // The start text holds no '|', so one string comparison checks the text and the cursor position
  // together.
  t.insert(static_cast<size_t>(s.cursorIndex()), "|");
  return t;
}

// The start text with `edit` in place of line 5 (cursor marked).
std::string withLine5(const std::string& edit) {
  std::string t = startText();
  const std::string line5 = "aaa bbbbb ccc\r\n";
  t.replace(t.find(line5), line5.size(), edit);
  return t;
}

// The start text with the cursor marked at line `line`, column `column`.
std::string cursorAt(int line, int column) {
  std::string t = startText();
  size_t pos = 0;
  for (int i = 1; i < line; ++i) pos = t.find("\r\n", pos) + 2;
  t.insert(pos + static_cast<size_t>(column), "|");
  return t;
}

// The keys are a list because some cases need a sequence, such as Esc, d, c; the checks are made
// once, after the last key.
struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  bool replaceMode;   // Ins pressed before the cursor is placed
  std::string after;  // the text with '|' at the cursor
  int beeps;
  int firstRow;       // the expected rows start here
  // '^' takes the cell of the character at the cursor, while the '|' in `after` is inserted: "aaa
  // bb|bbb ccc" shows as "aaa bb^bb ccc". Row 2 is the status line, so a case that starts at row 0
  // covers the two rows above it too.
  const char* rows;
};

// Each case has its own Scenario, so no mode, scroll position or text carries over to the next
// key. ASSERT_TRUE needs a void function, and when it fails it ends this case only.
void runCase(const KeyCase& c) {
  // All cases share the checks below, so the trace is what tells which key failed.
  SCOPED_TRACE(c.name);
  Scenario s;
  s.writeFile("t.txt", startText());
  if (c.replaceMode) s.press(key::Ins);
  placeCursor(s);
  for (Key k : c.keys) s.press(k);
  s.run({"t.txt"});
  ASSERT_TRUE(s.exhausted);
  EXPECT_EQ(withCursor(s), c.after);
  EXPECT_EQ(s.host.beeps, c.beeps);
  EXPECT_SCREEN(s.host, c.firstRow, c.rows);
}

TEST(KeyDispatch, EveryCommandKeyFromTheSamePlace) {
  const std::string same = cursorAt(5, 6);
  const KeyCase cases[] = {
      {"Up", {key::Up}, false, cursorAt(4, 6), 0, 2, R"(
       INSERT    COL=7      LINE=4        CHARS=268      FREE=976013|
line 2|
line 3|
line 4^|
aaa bbbbb ccc|
line 6|
)"},
      {"Down", {key::Down}, false, cursorAt(6, 6), 0, 2, R"(
       INSERT    COL=7      LINE=6        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bbbbb ccc|
line 6^|
)"},
      {"Right", {key::Right}, false, cursorAt(5, 7), 0, 2, R"(
       INSERT    COL=8      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bbb^b ccc|
line 6|
)"},
      {"Left", {key::Left}, false, cursorAt(5, 5), 0, 2, R"(
       INSERT    COL=6      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa b^bbb ccc|
line 6|
)"},
      {"Ctrl+Right", {key::CtrlRight}, false, cursorAt(5, 10), 0, 2, R"(
       INSERT    COL=11     LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bbbbb ^cc|
line 6|
)"},
      {"Ctrl+Left", {key::CtrlLeft}, false, cursorAt(5, 4), 0, 2, R"(
       INSERT    COL=5      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa ^bbbb ccc|
line 6|
)"},
      {"Ctrl+Shift+Left", {key::CtrlShiftLeft}, false, cursorAt(5, 4), 0, 2, R"(
       INSERT    COL=5      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa ^bbbb ccc|
line 6|
)"},
      {"Shift+Right", {key::ShiftRight}, false, cursorAt(5, 13), 0, 2, R"(
       INSERT    COL=14     LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bbbbb ccc^|
line 6|
)"},
      {"Shift+Left", {key::ShiftLeft}, false, cursorAt(5, 0), 0, 2, R"(
       INSERT    COL=1      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
^aa bbbbb ccc|
line 6|
)"},
      {"Shift+Up", {key::ShiftUp}, false, same, 0, 2, R"(
       INSERT    COL=7      LINE=5        CHARS=268      FREE=976013|
line 3|
line 4|
aaa bb^bb ccc|
line 6|
line 7|
)"},
      {"Shift+Down", {key::ShiftDown}, false, same, 0, 2, R"(
       INSERT    COL=7      LINE=5        CHARS=268      FREE=976013|
line 1|
line 2|
line 3|
line 4|
aaa bb^bb ccc|
)"},
      {"Home", {key::Home}, false, cursorAt(1, 0), 0, 2, R"(
       INSERT    COL=1      LINE=1        CHARS=268      FREE=976013|
^ine 1|
line 2|
line 3|
line 4|
aaa bbbbb ccc|
)"},
      {"End", {key::End}, false, cursorAt(31, 0), 0, 2, R"(
       INSERT    COL=1      LINE=31       CHARS=268      FREE=976013|
line 20|
line 21|
line 22|
line 23|
line 24|
line 25|
line 26|
line 27|
line 28|
line 29|
line 30|
^|
)"},
      {"PgDn", {key::PgDn}, false, cursorAt(22, 6), 0, 2, R"(
       INSERT    COL=7      LINE=22       CHARS=268      FREE=976013|
line 19|
line 20|
line 21|
line 2^|
line 23|
)"},
      {"PgUp", {key::PgUp}, false, cursorAt(1, 6), 0, 2, R"(
       INSERT    COL=7      LINE=1        CHARS=268      FREE=976013|
line 1^|
line 2|
line 3|
line 4|
aaa bbbbb ccc|
)"},
      {"Tab, insert mode", {key::Tab}, false, withLine5("aaa bb\t|bbb ccc\r\n"), 0, 2, R"(
       INSERT    COL=9      LINE=5        CHARS=269      FREE=976012|
line 2|
line 3|
line 4|
aaa bb  ^bb ccc|
line 6|
)"},
      {"Shift+Tab, insert mode", {key::ShiftTab}, false, withLine5("aaa bb\t|bbb ccc\r\n"), 0, 2, R"(
       INSERT    COL=9      LINE=5        CHARS=269      FREE=976012|
line 2|
line 3|
line 4|
aaa bb  ^bb ccc|
line 6|
)"},
      {"Tab, replace mode", {key::Tab}, true, cursorAt(5, 8), 0, 2, R"(
       REPLACE   COL=9      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bbbb^ ccc|
line 6|
)"},
      {"Enter, insert mode", {key::Enter}, false, withLine5("aaa bb\r\n|bbb ccc\r\n"), 0, 2, R"(
       INSERT    COL=1      LINE=6        CHARS=270      FREE=976011|
line 2|
line 3|
line 4|
aaa bb|
^bb ccc|
)"},
      {"Enter, replace mode", {key::Enter}, true, cursorAt(6, 0), 0, 2, R"(
       REPLACE   COL=1      LINE=6        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bbbbb ccc|
^ine 6|
)"},
      {"x, insert mode", {Key{0x2D, 'x'}}, false, withLine5("aaa bbx|bbb ccc\r\n"), 0, 2, R"(
       INSERT    COL=8      LINE=5        CHARS=269      FREE=976012|
line 2|
line 3|
line 4|
aaa bbx^bb ccc|
line 6|
)"},
      {"x, replace mode", {Key{0x2D, 'x'}}, true, withLine5("aaa bbx|bb ccc\r\n"), 0, 2, R"(
       REPLACE   COL=8      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bbx^b ccc|
line 6|
)"},
      {"Backspace", {key::Backspace}, false, withLine5("aaa b|bbb ccc\r\n"), 0, 2, R"(
       INSERT    COL=6      LINE=5        CHARS=267      FREE=976014|
line 2|
line 3|
line 4|
aaa b^bb ccc|
line 6|
)"},
      {"Del", {key::Del}, false, withLine5("aaa bb|bb ccc\r\n"), 0, 2, R"(
       INSERT    COL=7      LINE=5        CHARS=267      FREE=976014|
line 2|
line 3|
line 4|
aaa bb^b ccc|
line 6|
)"},
      {"Shift+End", {key::ShiftEnd}, false, withLine5("aaa bb|\r\n"), 0, 2, R"(
       INSERT    COL=7      LINE=5        CHARS=261      FREE=976020|
line 2|
line 3|
line 4|
aaa bb^|
line 6|
)"},
      {"Shift+Ins", {key::ShiftIns}, false, withLine5("|\r\naaa bbbbb ccc\r\n"), 0, 2, R"(
       INSERT    COL=1      LINE=5        CHARS=270      FREE=976011|
line 2|
line 3|
line 4|
^|
aaa bbbbb ccc|
)"},
      {"Shift+Del", {key::ShiftDel}, false, withLine5("|"), 0, 2, R"(
       INSERT    COL=1      LINE=5        CHARS=253      FREE=976028|
line 2|
line 3|
line 4|
^ine 6|
line 7|
)"},
      {"Ins", {key::Ins}, false, same, 0, 2, R"(
       REPLACE   COL=7      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bb^bb ccc|
line 6|
)"},
      {"Ins twice", {key::Ins, key::Ins}, false, same, 0, 2, R"(
       INSERT    COL=7      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bb^bb ccc|
line 6|
)"},
      {"Esc, then Define Case", {key::Esc, Key{0x2E, 'd'}, Key{0x2E, 'c'}}, false, same, 0, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=7      LINE=5        CHARS=268      FREE=976013  CA|
line 2|
line 3|
line 4|
)"},
      {"F8, then Define Wordwrap Enable", {key::F8, Key{0x20, 'd'}, Key{0x11, 'w'}, Key{0x12, 'e'}}, false, same, 0, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=7      LINE=5        CHARS=268      FREE=976013          WR|
line 2|
line 3|
line 4|
)"},
      {"F1: no command", {key::F(1)}, false, same, 1, 2, R"(
       INSERT    COL=7      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bb^bb ccc|
line 6|
)"},
      {"keypad +: no command", {key::KeypadPlus}, false, same, 1, 2, R"(
       INSERT    COL=7      LINE=5        CHARS=268      FREE=976013|
line 2|
line 3|
line 4|
aaa bb^bb ccc|
line 6|
)"},
  };
  for (const KeyCase& c : cases) runCase(c);

  // Only keys that share a command may share an outcome; any other pair
  // alike would let a swap of the two pass.
  const std::set<std::pair<std::string, std::string>> alike = {
      {"Tab, insert mode", "Shift+Tab, insert mode"},
      {"Ctrl+Left", "Ctrl+Shift+Left"},
      {"F1: no command", "keypad +: no command"},
  };
  // This compares the expected values in the table with each other; nothing is run again.
  for (const KeyCase& a : cases) {
    for (const KeyCase& b : cases) {
      // Addresses follow the table order, so each pair is compared once and no case with itself.
      // For the same reason a pair in `alike` must name the earlier case first, or it is not
      // found.
      if (&a >= &b || alike.count({a.name, b.name})) continue;
      // One difference is enough: "Ins twice" and "F1: no command" differ only in the beep count,
      // 0 against 1. The std::string makes this compare the characters of the rows and not the
      // pointers.
      EXPECT_FALSE(a.after == b.after && a.beeps == b.beeps && a.firstRow == b.firstRow &&
                   std::string(a.rows) == b.rows)
          << a.name << " and " << b.name << " leave the same screen";
    }
  }
}

}  // namespace
}  // namespace zu::test
