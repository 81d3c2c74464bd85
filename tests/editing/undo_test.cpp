// Undo and redo as a user meets them: every command that changes text undone
// with Ctrl+Z and redone with Ctrl+Y; what a step is; the modified state
// following the saved version; two windows on one text and two file
// buffers; the messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {
namespace {

// Each command that changes text, as one step: from the text before it,
// the command gives `after`; Ctrl+Z gives back `before` with the cursor and
// the marker where the step found them; Ctrl+Y gives `after` again.
TEST(UndoScenario, EveryCommandThatChangesTextIsOneStep) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(Scenario&)> setup;  // keys before the step (moves, settings)
    std::function<void(Scenario&)> step;
    const char* after;
    int32_t cursor;  // where Ctrl+Z puts the cursor back
    int32_t marker = 0;
    const char* before = nullptr;  // the text before the step, when the setup changed the file's
    bool utf8 = false;
  };
  auto keys = [](std::initializer_list<Key> list) {
    return [ks = std::vector<Key>(list)](Scenario& s) {
      for (const Key& k : ks) s.press(k);
    };
  };
  auto typed = [](const char* text) { return [text](Scenario& s) { s.type(text); }; };
  const auto none = [](Scenario&) {};
  const Case cases[] = {
      {"typing a word", "one two\r\n", keys({key::Right, key::Right, key::Right, key::Right}), typed("new "),
       "one new two\r\n", 4},
      {"overtyping", "one two\r\n", keys({key::Ins, key::Right, key::Right, key::Right, key::Right}), typed("TW"),
       "one TWo\r\n", 4},
      {"overtyping a character of two bytes", "a\xc3\xa9" "b\r\n", keys({key::Ins, key::Right}), typed("x"),
       "axb\r\n", 1, 0, nullptr, true},
      {"word wrap", "abc def\r\n", [](Scenario& s) { s.type("\x1b" "DP1,10,1\r\x1b" "DWE").press(key::ShiftRight); },
       typed("ghij"), "abc\r\ndefghij\r\n", 7},
      {"Enter", "onetwo\r\n", keys({key::Right, key::Right, key::Right}), keys({key::Enter}), "one\r\ntwo\r\n", 3},
      {"Enter indenting to the margin", "onetwo\r\n",
       [](Scenario& s) { s.type("\x1b" "DP3,60,3\r\x1b" "DWE").press(key::Right, 3); }, keys({key::Enter}),
       "one\r\n  two\r\n", 3},
      {"Tab as blanks", "one two\r\n", [](Scenario& s) { s.type("\x1b" "DN").press(key::Right, 3); },
       keys({key::Tab}), "one      two\r\n", 3},
      {"Tab as a tab", "one two\r\n", keys({key::Right, key::Right, key::Right}), keys({key::Tab}),
       "one\t two\r\n", 3},
      {"Del of a line end", "one\r\ntwo\r\n", keys({key::ShiftRight}), keys({key::Del}), "onetwo\r\n", 3},
      {"Backspace over a line end", "one\r\ntwo\r\n", keys({key::Down}), keys({key::Backspace}), "onetwo\r\n", 5},
      {"Shift+End", "one\r\ntwo\r\n", keys({key::Right}), keys({key::ShiftEnd}), "o\r\ntwo\r\n", 1},
      {"Shift+Del", "one\r\ntwo\r\n", keys({key::Right}), keys({key::ShiftDel}), "two\r\n", 1},
      {"Shift+Ins", "one\r\ntwo\r\n", keys({key::Down, key::Right}), keys({key::ShiftIns}), "one\r\n\r\ntwo\r\n", 6},
      {"Undelete", "one\r\ntwo\r\n", keys({key::ShiftDel, key::Down}), typed("\x1bU"), "two\r\none\r\n", 5, 0,
       "two\r\n"},
      {"Block Delete", "one\r\ntwo\r\nthree\r\n",
       [](Scenario& s) { s.press(key::Right).type("\x1b" "DM").press(key::Down); }, typed("\x1b" "BD"),
       "owo\r\nthree\r\n", 6, 1},
      {"Block Insert", "one\r\ntwo\r\n", [](Scenario& s) { s.type("\x1b" "DM").press(key::Down).type("\x1b" "BC"); },
       typed("\x1b" "BI"), "one\r\none\r\ntwo\r\n", 5},
      {"Fill", "a b\r\nc\r\nd e\r\n", [](Scenario& s) { s.type("\x1b" "DM").press(key::Down, 2); },
       typed("\x1b" "BF"), "a b c d e \r\n", 8},
      {"Justify", "aa bb cc dd ee\r\n",
       [](Scenario& s) { s.type("\x1b" "DP1,10,1\r\x1b" "DM").press(key::Right); }, typed("\x1b" "BJ"),
       "aa  bb  cc\r\ndd ee \r\n", 1},
      {"Lowercase->uppercase", "Abc dEf\r\n", [](Scenario& s) { s.type("\x1b" "DM").press(key::ShiftRight); },
       typed("\x1b" "CL"), "ABC DEF\r\n", 7},
      {"Uppercase->lowercase", "Abc dEf\r\n", [](Scenario& s) { s.type("\x1b" "DM").press(key::ShiftRight); },
       typed("\x1b" "CU"), "abc def\r\n", 7},
      {"Spaces->tabs", "a       b\r\n", [](Scenario& s) { s.type("\x1b" "DM").press(key::ShiftRight); },
       typed("\x1b" "CS"), "a\tb\r\n", 9},
      {"Tabs->spaces", "a\tb\r\n\tc\r\n", [](Scenario& s) { s.type("\x1b" "DM").press(key::Down, 2); },
       typed("\x1b" "CT"), "a       b\r\n        c\r\n", 9},
      {"Adjust", "one\r\ntwo\r\n", none,
       [](Scenario& s) { s.type("\x1b" "A").press(key::Right, 2).press(key::Down).press(key::Esc); },
       "  one\r\n  two\r\n", 0},
      {"Replace Continue", "ab ab\r\n", none, typed("\x1bRab\rX\rCQ"), "X ab\r\n", 2},
      {"Replace Once", "ab ab\r\n", none, typed("\x1bRab\rX\rO"), "X ab\r\n", 2},
      {"Replace All", "ab ab\r\nab\r\n", none, typed("\x1bRab\rXY\rA"), "XY XY\r\nXY\r\n", 2},
      {"Merge", "one\r\ntwo\r\n", keys({key::Down}), typed("\x1b" "FMm.txt\r"), "one\r\nmerged\r\ntwo\r\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.host.utf8 = c.utf8;
    s.writeFile("t.txt", c.file);
    s.writeFile("m.txt", "merged\r\n");
    c.setup(s);
    s.run({"t.txt"});
    const std::string before = c.before ? c.before : c.file;
    ASSERT_EQ(s.text(), before);
    c.step(s);
    s.resume();
    EXPECT_EQ(s.text(), c.after);
    s.press(key::CtrlZ);
    s.resume();
    EXPECT_EQ(s.text(), before);
    EXPECT_EQ(s.cursorIndex(), c.cursor);
    EXPECT_EQ(s.ed.active.markerOffset - 1, c.marker);
    EXPECT_EQ(s.ed.active.modified, c.before != nullptr);
    s.press(key::CtrlY);
    s.resume();
    EXPECT_EQ(s.text(), c.after);
    EXPECT_TRUE(s.ed.active.modified);
  }
}

// A run of typed characters undoes a word at a time, the word wrap inside
// it included; each Replace answer is a step of its own.
TEST(UndoScenario, TypedWordsAndReplaceAnswersAreStepsOfTheirOwn) {
  Scenario s;
  s.writeFile("t.txt", "");
  s.type("\x1b" "DP1,12,1\r\x1b" "DWE");
  s.type("one two threefour");  // "threefour" wraps onto a line of its own
  s.run({"t.txt"});
  EXPECT_EQ(s.text(), "one two\r\nthreefour");
  s.press(key::CtrlZ).resume();
  EXPECT_EQ(s.text(), "one two ");
  s.press(key::CtrlZ).resume();
  EXPECT_EQ(s.text(), "one ");
  s.press(key::CtrlY, 2).resume();
  EXPECT_EQ(s.text(), "one two\r\nthreefour");
  EXPECT_EQ(s.cursorIndex(), 18);

  // Another key between typed characters ends the step.
  Scenario t;
  t.writeFile("t.txt", "");
  t.type("ab").press(key::Left).press(key::Right).type("cd");
  t.run({"t.txt"});
  t.press(key::CtrlZ).resume();
  EXPECT_EQ(t.text(), "ab");

  Scenario r;
  r.writeFile("t.txt", "x x x\r\n");
  r.type("\x1bRx\ry\rCC").press(key::Esc);
  r.run({"t.txt"});
  EXPECT_EQ(r.text(), "y y x\r\n");
  r.press(key::CtrlZ).resume();
  EXPECT_EQ(r.text(), "y x x\r\n");
  EXPECT_EQ(r.cursorIndex(), 3);  // after the second occurrence, where its answer found it
}

// The modified state is clear exactly at the version last saved or loaded:
// Quit asks nothing there.
TEST(UndoScenario, ModifiedFollowsTheSavedVersion) {
  Scenario s;
  s.writeFile("t.txt", "one\r\n");
  s.type("a").press(key::CtrlZ);
  s.run({"t.txt"});
  EXPECT_FALSE(s.ed.active.modified);
  s.type("b").type("\x1b" "FU").type("c");  // saved as "bone"
  s.resume();
  EXPECT_EQ(s.readFile("t.txt"), "bone\r\n");
  s.press(key::CtrlZ).resume();
  EXPECT_EQ(s.text(), "bone\r\n");
  EXPECT_FALSE(s.ed.active.modified);
  s.press(key::CtrlZ).resume();
  EXPECT_EQ(s.text(), "one\r\n");
  EXPECT_TRUE(s.ed.active.modified);  // the loaded version is no longer the saved one
  s.press(key::CtrlY).resume();
  EXPECT_FALSE(s.ed.active.modified);
  s.type("\x1b" "FQ");
  EXPECT_EQ(s.resume(), 0);  // no question: the program ends
  EXPECT_EQ(s.readFile("t.txt"), "bone\r\n");
}

// Two windows on one text: a change made in the lower window is undone from
// the upper one; both windows show the result, each on its own text line.
TEST(UndoScenario, TwoWindowsOnOneText) {
  Scenario s;
  s.writeFile("t.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
  s.type("\x1b" "W2\x1b" "WO");
  s.press(key::Down, 3).press(key::ShiftDel).press(key::Home).press(key::ShiftDel);  // four, one
  s.type("\x1b" "WO");
  s.run({"t.txt"});
  EXPECT_EQ(s.text(), "two\r\nthree\r\n");
  s.press(key::CtrlZ).resume();
  EXPECT_EQ(s.text(), "one\r\ntwo\r\nthree\r\n");
  // The upper window at the step's place; the lower one still on "two".
  EXPECT_SCREEN(s.host, 3, R"(
^ne|
two|
three|
|
|
|
|
|
|
|
--------------------------------------------------------------------------------|
two|
three|
|
)");
  EXPECT_EQ(s.ed.windows.otherWindowLine, 2);
  s.press(key::CtrlY).resume();  // redone from the upper window: the lower one stays on "two"
  EXPECT_EQ(s.text(), "two\r\nthree\r\n");
  EXPECT_EQ(s.ed.windows.otherWindowLine, 1);
  EXPECT_EQ(s.row(14).substr(0, 4), "two ");
}

// Each file buffer keeps its own history while parked; Edit starts a new one.
TEST(UndoScenario, EachFileBufferHasItsOwnHistory) {
  Scenario s;
  s.writeFile("a.txt", "a\r\n");
  s.writeFile("b.txt", "b\r\n");
  s.type("1").type("\x1b" "FOb.txt\r").type("2").type("\x1b" "FO").press(key::CtrlZ);
  s.run({"a.txt"});
  EXPECT_EQ(s.text(), "a\r\n");
  s.type("\x1b" "FO").press(key::CtrlZ).resume();
  EXPECT_EQ(s.text(), "b\r\n");
  EXPECT_FALSE(s.ed.active.modified);

  s.type("3\x1b" "FEY" "a.txt\r").press(key::CtrlZ).resume();
  EXPECT_EQ(s.text(), "a\r\n");
  EXPECT_EQ(s.cells(1, 0, 16), "Nothing to undo. ");
}

// The messages, each with a beep; a step the text area cannot take back is
// refused with the memory message and changes nothing.
TEST(UndoScenario, MessagesAndARefusalForRoom) {
  Scenario s;
  s.writeFile("t.txt", "x\r\n");
  s.press(key::CtrlZ);
  s.run({"t.txt"});
  EXPECT_EQ(s.cells(1, 0, 20), "Nothing to undo.     ");
  EXPECT_EQ(s.host.beeps, 1);
  s.press(key::CtrlY).resume();
  EXPECT_EQ(s.cells(1, 0, 20), "Nothing to redo.     ");
  EXPECT_EQ(s.host.beeps, 2);

  // Block Delete takes 9,000 bytes of a 20,000-byte text area into the
  // block buffer; a second file takes the room they left. Back in the first,
  // the text area cannot take them back while the block holds them.
  Scenario m;
  std::string big;
  for (int i = 0; i < 750; ++i) big += "0123456789\r\n";
  m.writeFile("a.txt", big);
  m.writeFile("b.txt", big);
  m.type("\x1b" "DM").press(key::End).type("\x1b" "BD");
  m.type("\x1b" "FOb.txt\r\x1b" "FO").press(key::CtrlZ);
  m.run({"a.txt", "/M20"});
  EXPECT_EQ(m.text(), "");
  EXPECT_EQ(m.row(1).substr(0, 53), "**** Insufficient free memory for last command. **** ");
  EXPECT_TRUE(m.ed.active.modified);
  // With the other file gone the room is there again.
  m.type("\x1b" "FO\x1b" "FQ").press(key::CtrlZ);
  m.resume();
  EXPECT_EQ(m.text(), big);
}

}  // namespace
}  // namespace zu::test
