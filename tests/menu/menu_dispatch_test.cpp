// Every command path of the menu, chosen by its letters through the main
// loop, and the effect that only its own command has: a mode flag on the
// status line, what Tab or typing does afterwards, a file written, a .BAK
// made, the program ended. A path wired to another path's command fails its
// case.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {
namespace {

// t.txt: a DOS-form file without an end mark, so saves keep its CR LF and add no 0x1A.
const char* const kText = "one\r\ntwo\r\nthree\r\n";
// Four bytes, distinct from all of kText, so its arrival is plain to see: FE leaves a buffer with
// CHARS=4, while FM puts it in at the cursor and takes CHARS from 17 to 21. Changing its length
// changes those counts.
const char* const kOther = "BB\r\n";  // b.txt, for Edit and Merge

// Pushes `keys`: characters as typed (Esc, Enter and Tab included), and
// {Down}, {Up}, {Right}, {Left}, {End}, {ShiftDel} as those keys.
void pushKeys(Scenario& s, std::string_view keys) {
  // The order of the table does not matter, because each name ends in its own closing brace and so
  // none is a prefix of another. A new named key must be added here; otherwise its braces and
  // letters are typed into the editor one by one.
  const std::pair<std::string_view, Key> named[] = {
      {"{Down}", key::Down}, {"{Up}", key::Up},   {"{Right}", key::Right},
      {"{Left}", key::Left}, {"{End}", key::End}, {"{ShiftDel}", key::ShiftDel}};
  // Each pass takes at least one item off the front of `keys`, a named key or one character, so
  // the loop ends, and keys are pushed in the order they are written.
  while (!keys.empty()) {
    bool found = false;
    // The scan goes on after a match, against what is left of `keys`. "{Down}{Right}" is therefore
    // used up in one pass, since Right stands later in the table, while "{Down}{Down}" takes two.
    // The order of the keys is the same either way.
    for (const auto& [name, k] : named) {
      // substr clamps the length at the end of the view, so a tail shorter than the name compares
      // unequal instead of reading past the end.
      if (keys.substr(0, name.size()) == name) {
        s.press(k);
        keys.remove_prefix(name.size());
        found = true;
      }
    }
    // Typing is only for a pass that matched no name. After a match `keys` may already be empty,
    // where remove_prefix(1) is undefined, or may start with another name that the next pass has
    // to recognise.
    if (!found) {
      // One character at a time, so that a name directly after typed text is still found: in
      // "DM{Right}" the D and the M are typed, then Right is pressed.
      s.type(keys.substr(0, 1));
      keys.remove_prefix(1);
    }
  }
}

// Gives the text and the cursor as one string, so that a single comparison checks both and a
// failure shows where the cursor was.
std::string withCursor(Scenario& s) {
  std::string t = s.text();
  // The cursor index counts bytes from the start of the text, CR and LF included. With kText, Down
  // and Right lead to index 6, after "one\r\n" and "t", which gives "one\r\nt|wo". An index equal
  // to the length is valid and puts the bar last, as the JE case expects; a larger one makes
  // insert throw.
  t.insert(static_cast<size_t>(s.cursorIndex()), "|");
  return t;
}

// One expectation about the disk after the run. Files a case does not list are not looked at, so a
// case that must leave t.txt alone has to list it with kText.
struct File {
  const char* name;
  const char* content;  // nullptr: the file must not exist
};

// One row of the table. Cases are written as positional initialisers, so the order of the fields
// matters; a new field belongs at the end with a default, as `printed` has, or every case must be
// edited.
struct MenuCase {
  // Only a label for failure messages: the letters that choose the command, then, after a '$', the
  // answer given to a question or answer menu. The keys really pushed are in `keys`, and changing
  // this string changes nothing in the run.
  const char* path;
  // May hold setup as well as the command under test. A leading "x" in FE$N modifies the text, so
  // that Edit asks for confirmation; plain FE leaves the text unmodified and goes straight to the
  // file name.
  const char* keys;   // after the cursor is placed on "t|wo"
  int exitStatus;     // -1: still running when the keys ran out
  const char* after;  // the text with '|' at the cursor (unchecked when the program ended)
  std::vector<File> files;
  // Here '^' takes the place of the character in the cursor's cell, whereas '|' in `after` stands
  // between characters: "t|wo" there is "t^o" here. With the cursor below row 7 no '^' appears, as
  // in the W2 case.
  const char* rows;   // screen rows 0..7 (unchecked when the program ended)
  // Compared even when a case leaves it out, so the empty default demands that the command prints
  // nothing.
  const char* printed = "";  // every print job's bytes, in order
};

// Runs one case from start to end: set up the files, queue all the keys, run the main loop once,
// then compare text, screen, beeps, print jobs and files. The checks are EXPECTs, so one mismatch
// does not hide the later ones.
void runCase(const MenuCase& c) {
  // All cases share the same check lines, so without this trace a failure would not tell which
  // case it belongs to.
  SCOPED_TRACE(c.path);
  // A new Scenario for each case, because modes, marker and copied block must not carry over.
  // Files must not either: FW expects t.BAK to be absent although FU, the case before it, makes
  // one.
  Scenario s;
  s.writeFile("t.txt", kText);
  s.writeFile("b.txt", kOther);
  // These two keys come before the case's own and put the cursor on "t|wo". With the marker still
  // at the start of the text, the block is then "one\r\nt", which is what BW writes, BP prints and
  // CL turns to upper case without a DM first.
  s.press(key::Down).press(key::Right);
  pushKeys(s, c.keys);
  // The keys are all queued by now; run works through them and returns -1 if they ran out with the
  // editor still running, or else the program's exit status. FQ, FQ$Y and FS expect 0.
  EXPECT_EQ(s.run({"t.txt"}), c.exitStatus);
  // Once the program has ended there is no editing state worth comparing, and those cases carry
  // empty strings for `after` and `rows`. Their proof is the exit status and the files.
  if (c.exitStatus == -1) {
    EXPECT_EQ(withCursor(s), c.after);
    EXPECT_SCREEN(s.host, 0, c.rows);
  }
  // A command that fails beeps, so this catches a case whose text and screen happen to look right
  // although its command was refused.
  EXPECT_EQ(s.host.beeps, 0);
  // The jobs are joined before comparing, so their bytes and order are checked but not how many
  // jobs there were. BP expects its block with "\n\r" before and after it.
  std::string printed;
  for (const std::string& job : s.host.printJobs) printed += job;
  EXPECT_EQ(printed, c.printed);
  for (const File& f : c.files) {
    if (f.content) {
      EXPECT_EQ(s.readFile(f.name), f.content) << f.name;
    } else {
      // Reached through a null `content`. FW uses it to show that writing to another name makes no
      // backup of t.txt.
      EXPECT_FALSE(s.fileExists(f.name)) << f.name;
    }
  }
}

// The text and cursor as runCase leaves them before the case's own keys, for commands that must
// change neither.
const char* const kUnchangedText = "one\r\nt|wo\r\nthree\r\n";
// Row 0 is the title, row 1 the file line, row 2 the status line, and the text starts on row 3.
// The counts depend on kText: its 17 bytes give CHARS=17 and FREE=976264, and one typed character
// gives 18 and 976263. A copied block also takes from FREE: BC ends with CHARS=19 and FREE=976260,
// two below 976262, for the two bytes it holds. Changing kText means working out these numbers
// again in nearly every case.
const char* const kStartScreen = R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=2        CHARS=17       FREE=976264|
one|
t^o|
three|
|
|
)";

// Each case must end in a state that a wrongly wired command would not reach. Commands that switch
// a mode off are therefore run after the one that switches it on: DI follows DC and DWD follows
// DWE, since from the start state a command that did nothing would pass too. DU follows DN and
// then types a Tab, which shows in the text whether a tab or spaces went in.
TEST(MenuDispatch, EveryBuiltCommandShowsItsOwnEffect) {
  // The Esc that opens the menu is a literal of its own, because a hex escape takes in every hex
  // digit after it: "\x1bFC" would be read as one escape, not as Esc, F, C. Some results worked
  // out: in BC the marker is at index 6, the first copy takes "w" and the second "wo", so Insert
  // gives "two|wo". In BF "one two three" does not fit nine columns and breaks after "two"; BJ
  // then widens "one two" from seven columns to nine with two more spaces, taking CHARS from 17 to
  // 19.
  const MenuCase cases[] = {
      {"FC", "\x1b" "FC", -1, kUnchangedText, {}, kStartScreen},
      {"JL", "\x1b" "JL3\r", -1, "one\r\ntwo\r\n|three\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=1      LINE=3        CHARS=17       FREE=976264|
one|
two|
^hree|
|
|
)"},
      {"JM", "{Down}\x1b" "JM", -1, "|one\r\ntwo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=1      LINE=1        CHARS=17       FREE=976264|
^ne|
two|
three|
|
|
)"},
      {"A", "\x1b" "A{Right}{Right}\x1b", -1, "one\r\n  |two\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=19       FREE=976262|
one|
  ^wo|
three|
|
|
)"},
      // Copy twice: the second block replaces the first.
      {"BC", "\x1b" "DM{Right}\x1b" "BC{Right}\x1b" "BC\x1b" "BI", -1, "one\r\ntwo|wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=4      LINE=2        CHARS=19       FREE=976260|
one|
two^o|
three|
|
|
)"},
      {"BP", "\x1b" "BP", -1, kUnchangedText, {}, kStartScreen, "\n\rone\r\nt\n\r"},
      // Append after Copy: both, the appended one last.
      {"BA", "\x1b" "DM{Right}\x1b" "BC{Right}\x1b" "BA\x1b" "BI", -1, "one\r\ntwo|wwo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=4      LINE=2        CHARS=20       FREE=976258|
one|
two^wo|
three|
|
|
)"},
      {"BD", "\x1b" "DM{Right}{Right}\x1b" "BD", -1, "one\r\nt|\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=2        CHARS=15       FREE=976264|
one|
t^|
three|
|
|
)"},
      // Insert twice: the content stays.
      {"BI", "\x1b" "DM{Right}\x1b" "BC\x1b" "BI\x1b" "BI", -1, "one\r\ntw|wwo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=19       FREE=976261|
one|
tw^wo|
three|
|
|
)"},
      // Lines 1 to 3 in nine columns: Fill leaves the broken line, Justify pads it.
      {"BF", "\x1b" "DP1,9\r\x1b" "JB\x1b" "DM{Down}{Down}\x1b" "BF", -1, "one two\r\nthree |\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=7      LINE=2        CHARS=17       FREE=976264|
one two|
three ^|
|
|
|
)"},
      {"BJ", "\x1b" "DP1,9\r\x1b" "JB\x1b" "DM{Down}{Down}\x1b" "BJ", -1, "one   two\r\nthree |\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=7      LINE=2        CHARS=19       FREE=976262|
one   two|
three ^|
|
|
|
)"},
      {"BW", "\x1b" "BWblk.txt\r", -1, kUnchangedText, {{"blk.txt", "one\r\nt"}}, kStartScreen},
      {"CL", "\x1b" "CL", -1, "ONE\r\nT|wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=2        CHARS=17       FREE=976264|
ONE|
T^o|
three|
|
|
)"},
      {"CU", "X\x1b" "CU", -1, "one\r\ntx|wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=18       FREE=976263|
one|
tx^o|
three|
|
|
)"},
      {"CT", "\t\x1b" "CT", -1, "one\r\nt       |wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=9      LINE=2        CHARS=24       FREE=976257|
one|
t       ^o|
three|
|
|
)"},
      {"CS", "       \x1b" "CS", -1, "one\r\nt\t|wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=9      LINE=2        CHARS=18       FREE=976263|
one|
t       ^o|
three|
|
|
)"},
      {"DM", "\x1b" "DM{Down}\x1b" "BWblk.txt\r", -1, "one\r\ntwo\r\nt|hree\r\n", {{"blk.txt", "wo\r\nt"}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=3        CHARS=17       FREE=976264|
one|
two|
t^ree|
|
|
)"},
      {"DC", "\x1b" "DC", -1, kUnchangedText, {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=2        CHARS=17       FREE=976264  CA|
one|
t^o|
three|
|
|
)"},
      {"DI", "\x1b" "DC\x1b" "DI", -1, kUnchangedText, {}, kStartScreen},
      {"DN", "\x1b" "DN\t", -1, "one\r\nt       |wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=9      LINE=2        CHARS=24       FREE=976257      SP|
one|
t       ^o|
three|
|
|
)"},
      {"DU", "\x1b" "DN\x1b" "DU\t", -1, "one\r\nt\t|wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=9      LINE=2        CHARS=18       FREE=976263|
one|
t       ^o|
three|
|
|
)"},
      {"DWE", "\x1b" "DWE", -1, kUnchangedText, {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=2        CHARS=17       FREE=976264          WR|
one|
t^o|
three|
|
|
)"},
      {"DWD", "\x1b" "DWE\x1b" "DWD", -1, kUnchangedText, {}, kStartScreen},
      {"DP", "\x1b" "DWE\x1b" "DP1,10\r{End}aaaa bbbb cccc", -1, "one\r\ntwo\r\nthree\r\naaaa bbbb\r\ncccc|", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=5      LINE=5        CHARS=32       FREE=976249          WR|
one|
two|
three|
aaaa bbbb|
cccc^|
)"},
      {"DTF", "\x1b" "DTF4\r\t", -1, "one\r\nt\t|wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=5      LINE=2        CHARS=18       FREE=976263|
one|
t   ^o|
three|
|
|
)"},
      {"DTV", "\x1b" "DTV3\r\t", -1, "one\r\nt\t|wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=18       FREE=976263|
one|
t ^o|
three|
|
|
)"},
      {"FE", "\x1b" "FEb.txt\r", -1, "|BB\r\n", {{"t.txt", kText}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file b.txt|
       INSERT    COL=1      LINE=1        CHARS=4        FREE=976277|
^B|
|
|
|
|
)"},
      {"FE$N", "x\x1b" "FEN", -1, "one\r\ntx|wo\r\nthree\r\n", {{"t.txt", kText}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=18       FREE=976263|
one|
tx^o|
three|
|
|
)"},
      {"FE$Y", "x\x1b" "FEYb.txt\r", -1, "|BB\r\n", {{"t.txt", kText}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file b.txt|
       INSERT    COL=1      LINE=1        CHARS=4        FREE=976277|
^B|
|
|
|
|
)"},
      {"FM", "\x1b" "FMb.txt\r", -1, "one\r\nt|BB\r\nwo\r\nthree\r\n", {{"t.txt", kText}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=2        CHARS=21       FREE=976260|
one|
t^B|
wo|
three|
|
)"},
      {"FQ", "\x1b" "FQ", 0, "", {{"t.txt", kText}}, ""},
      {"FQ$N", "x\x1b" "FQN", -1, "one\r\ntx|wo\r\nthree\r\n", {{"t.txt", kText}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=18       FREE=976263|
one|
tx^o|
three|
|
|
)"},
      {"FQ$Y", "x\x1b" "FQY", 0, "", {{"t.txt", kText}}, ""},
      {"FS", "x\x1b" "FS", 0, "", {{"t.txt", "one\r\ntxwo\r\nthree\r\n"}, {"t.BAK", kText}}, ""},
      {"FU", "x\x1b" "FU", -1, "one\r\ntx|wo\r\nthree\r\n", {{"t.txt", "one\r\ntxwo\r\nthree\r\n"}, {"t.BAK", kText}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=18       FREE=976263|
one|
tx^o|
three|
|
|
)"},
      {"FW", "x\x1b" "FWw.txt\r", -1, "one\r\ntx|wo\r\nthree\r\n", {{"w.txt", "one\r\ntxwo\r\nthree\r\n"}, {"t.txt", kText}, {"t.BAK", nullptr}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=18       FREE=976263|
one|
tx^o|
three|
|
|
)"},
      {"JB", "\x1b" "JB", -1, "|one\r\ntwo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=1      LINE=1        CHARS=17       FREE=976264|
^ne|
two|
three|
|
|
)"},
      {"JE", "\x1b" "JE", -1, "one\r\ntwo\r\nthree\r\n|", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=1      LINE=4        CHARS=17       FREE=976264|
one|
two|
three|
^|
|
)"},
      // The lower window starts at column 0 of the cursor's line; typing
      // there leaves the upper window's image as it was.
      {"W2", "\x1b" "W2\x1b" "WOx", -1, "one\r\nx|two\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=2        CHARS=18       FREE=976263|
one|
two|
three|
|
|
)"},
      {"WO", "\x1b" "WOx", -1, "one\r\ntx|wo\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=3      LINE=2        CHARS=18       FREE=976263|
one|
tx^o|
three|
|
|
)"},
      {"W1", "\x1b" "W2\x1b" "WO\x1b" "W1x", -1, "one\r\nx|two\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=2      LINE=2        CHARS=18       FREE=976263|
one|
x^wo|
three|
|
|
)"},
      {"FO", "\x1b" "FOb.txt\r", -1, "|BB\r\n", {{"t.txt", kText}}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file b.txt|
       INSERT    COL=1      LINE=1        CHARS=4        FREE=976257|
^B|
|
|
|
|
)"},
      // Search and Replace: "e" after the cursor lies twice in "three"; the
      // answer menus stay up until Quit.
      {"S", "\x1b" "Se\r", -1, kUnchangedText, {}, R"(
Forward  Backward  Quit|
Search forward for next occurrence.|
       INSERT    COL=2      LINE=2        CHARS=17       FREE=976264|
one|
t^o|
three|
|
|
)"},
      {"S$F", "\x1b" "Se\rFF", -1, "one\r\ntwo\r\nthree|\r\n", {}, R"(
Forward  Backward  Quit|
Search forward for next occurrence.|
       INSERT    COL=6      LINE=3        CHARS=17       FREE=976264|
one|
two|
three^|
|
|
)"},
      {"S$B", "\x1b" "Se\rB", -1, "on|e\r\ntwo\r\nthree\r\n", {}, R"(
Forward  Backward  Quit|
Search backward for next occurrence.|
       INSERT    COL=3      LINE=1        CHARS=17       FREE=976264|
on^|
two|
three|
|
|
)"},
      {"S$Q", "\x1b" "Se\rFQ", -1, "one\r\ntwo\r\nthre|e\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=5      LINE=3        CHARS=17       FREE=976264|
one|
two|
thre^|
|
|
)"},
      {"R", "\x1b" "Re\rE\r", -1, "one\r\ntwo\r\nthre|e\r\n", {}, R"(
All  Continue  Once  Skip  Quit|
Replace all occurrences from cursor to end of buffer.|
       INSERT    COL=5      LINE=3        CHARS=17       FREE=976264|
one|
two|
thre^|
|
|
)"},
      {"R$A", "\x1b" "Re\rXY\rA", -1, "one\r\ntwo\r\nthrXYXY|\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=8      LINE=3        CHARS=19       FREE=976262|
one|
two|
thrXYXY^|
|
|
)"},
      {"R$C", "\x1b" "Re\rXY\rC", -1, "one\r\ntwo\r\nthrXYe|\r\n", {}, R"(
All  Continue  Once  Skip  Quit|
Replace this occurrence and keep searching.|
       INSERT    COL=7      LINE=3        CHARS=18       FREE=976263|
one|
two|
thrXYe^|
|
|
)"},
      {"R$O", "\x1b" "Re\rXY\rO", -1, "one\r\ntwo\r\nthrXY|e\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=6      LINE=3        CHARS=18       FREE=976263|
one|
two|
thrXY^|
|
|
)"},
      {"R$S", "\x1b" "Re\rXY\rS", -1, "one\r\ntwo\r\nthree|\r\n", {}, R"(
All  Continue  Once  Skip  Quit|
Don't replace this occurrence but keep searching.|
       INSERT    COL=6      LINE=3        CHARS=17       FREE=976264|
one|
two|
three^|
|
|
)"},
      {"R$Q", "\x1b" "Re\rXY\rQ", -1, "one\r\ntwo\r\nthre|e\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=5      LINE=3        CHARS=17       FREE=976264|
one|
two|
thre^|
|
|
)"},
      {"U", "{ShiftDel}\x1b" "U", -1, "one\r\n|two\r\nthree\r\n", {}, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file t.txt|
       INSERT    COL=1      LINE=2        CHARS=17       FREE=976264|
one|
^wo|
three|
|
|
)"},
  };
  // The cases do not depend on each other, and a failed EXPECT does not stop the loop, so one run
  // reports every broken path. A new command needs only a new entry in the table.
  for (const MenuCase& c : cases) runCase(c);
}

}  // namespace
}  // namespace zu::test
