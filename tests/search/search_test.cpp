// Search and Replace driven through the menu as a user does: where the
// cursor stops, the line it is on, what is replaced, what the answer menus
// and the message line show; and the fast scan held against a plain
// byte-by-byte walk on random texts.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/jump.h"
#include "search/search.h"
#include "support/editor_fixture.h"
#include "support/scenario.h"
#include "support/screen_expect.h"
#include "text/chars.h"
#include "text/gap_buffer.h"
#include "text/positions.h"

namespace zu::test {
namespace {

// Pushes `keys`: characters as typed (Esc and Enter included; a valid UTF-8
// sequence one character, any other byte a key of its own), and {Right},
// {Down}, {Home}, {End} as those keys.
void pushKeys(Scenario& s, std::string_view keys) {
  const std::pair<std::string_view, Key> named[] = {
      {"{Right}", key::Right}, {"{Down}", key::Down}, {"{Home}", key::Home}, {"{End}", key::End}};
  while (!keys.empty()) {
    bool found = false;
    for (const auto& [name, k] : named) {
      if (keys.substr(0, name.size()) == name) {
        s.press(k);
        keys.remove_prefix(name.size());
        found = true;
      }
    }
    if (!found) {
      const auto* p = reinterpret_cast<const uint8_t*>(keys.data());
      const auto n = static_cast<size_t>(utf8SequenceLength(p, p + keys.size()));
      s.type(keys.substr(0, n));
      keys.remove_prefix(n);
    }
  }
}

std::string withCursor(Scenario& s) {
  std::string t = s.text();
  t.insert(static_cast<size_t>(s.cursorIndex()), "|");
  return t;
}

std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

constexpr const char* kNotFoundText = "Target string not found.";

struct Case {
  const char* what;
  const char* text;
  const char* keys;
  const char* after;  // the text with '|' at the cursor
  int line;
  int beeps;
  const char* row1;   // the message line when the keys ran out; nullptr: not checked
};

void runCases(const Case* cases, size_t count, bool utf8 = false) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    Scenario s;
    s.host.utf8 = utf8;
    s.writeFile("t.txt", c.text);
    pushKeys(s, c.keys);
    EXPECT_EQ(s.run({"t.txt"}), -1);
    EXPECT_EQ(withCursor(s), c.after);
    EXPECT_EQ(s.ed.active.lineNumber, c.line);
    EXPECT_EQ(s.host.beeps, c.beeps);
    if (c.row1) {
      EXPECT_EQ(trimmed(s.row(1)), c.row1);
    }
    EXPECT_EQ(checkInvariants(s.ed), "");
  }
}

TEST(Search, WhereTheCursorStops) {
  const Case cases[] = {
      {"case ignored: ab finds AB, Ab and ab", "AB Ab ab\r\n", "\x1bSab\rFFFQ", "AB Ab ab|\r\n", 1, 0, nullptr},
      {"Define Case: only ab", "AB Ab ab\r\n", "\x1b" "DC\x1bSab\rFQ", "AB Ab ab|\r\n", 1, 0, nullptr},
      {"Define Case: no second ab", "AB Ab ab\r\n", "\x1b" "DC\x1bSab\rFF", "AB Ab ab|\r\n", 1, 1, kNotFoundText},
      {"a further 0xC1 matches 0xE1", "x\xE1\r\n", "\x1bSx\xC1\rFQ", "x\xE1|\r\n", 1, 0, nullptr},
      {"a further 0xE1 matches 0xC1", "x\xC1\r\n", "\x1bSx\xE1\rFQ", "x\xC1|\r\n", 1, 0, nullptr},
      {"a first 0xC1 does not match 0xE1", "\xE1\r\n", "\x1bS\xC1\rF", "|\xE1\r\n", 1, 1, kNotFoundText},
      {"at the end of the text", "abc\r\n", "\x1bJE\x1bSa\rF", "abc\r\n|", 2, 1, kNotFoundText},
      {"not found: the cursor and line stay", "ab\r\ncd\r\nef\r\n", "{Down}{Right}\x1bSzz\rF",
       "ab\r\nc|d\r\nef\r\n", 2, 1, kNotFoundText},
      {"aa in aaaa, once", "aaaa", "\x1bSaa\rF", "aa|aa", 1, 0, nullptr},
      {"aa in aaaa, twice", "aaaa", "\x1bSaa\rFF", "aaaa|", 1, 0, nullptr},
      {"an occurrence at the cursor is found at once", "ab", "\x1bSab\rF", "ab|", 1, 0, nullptr},
      {"forward counts the lines passed", "x\r\ny\r\n\r\nab", "\x1bSab\rF", "x\r\ny\r\n\r\nab|", 4, 0, nullptr},
      {"backward right after an occurrence", "ab ab ab", "{Right}{Right}{Right}{Right}{Right}\x1bSab\rB",
       "ab |ab ab", 1, 0, nullptr},
      {"backward again finds the previous one", "ab ab ab", "{Right}{Right}{Right}{Right}{Right}\x1bSab\rBB",
       "|ab ab ab", 1, 0, nullptr},
      {"backward finds one reaching over the cursor", "ab ab ab", "{Right}{Right}{Right}{Right}\x1bSab\rB",
       "ab |ab ab", 1, 0, nullptr},
      {"backward skips one beginning at the cursor", "ab ab", "{Right}{Right}{Right}\x1bSab\rB", "|ab ab", 1, 0,
       nullptr},
      {"forward then backward: the same occurrence", "xx ab", "\x1bSab\rFB", "xx |ab", 1, 0, nullptr},
      {"backward at the start of the text", "ab", "\x1bSab\rB", "|ab", 1, 1, kNotFoundText},
      {"backward over lines", "ab\r\ncd\r\nab x\r\n", "{Down}{Down}{End}\x1bSab\rB", "ab\r\ncd\r\n|ab x\r\n", 3, 0,
       nullptr},
      {"backward to the first line", "ab\r\ncd\r\nab x\r\n", "{Down}{Down}{End}\x1bSab\rBB", "|ab\r\ncd\r\nab x\r\n",
       1, 0, nullptr},
  };
  runCases(cases, std::size(cases));
}

// UTF-8 text: the further characters of the string fold the Latin-1 letters
// U+00C0..U+00DE with U+00E0..U+00FE, the first never does, raw bytes never
// fold, and an occurrence never begins or ends inside a character.
TEST(Search, Utf8TextFoldsTheLatin1LettersOfFurtherCharacters) {
  const Case cases[] = {
      {"a further É finds é", "caf\xC3\xA9\r\n", "\x1bScaf\xC3\x89\rF", "caf\xC3\xA9|\r\n", 1, 0, nullptr},
      {"a further é finds É", "CAF\xC3\x89\r\n", "\x1bScaf\xC3\xA9\rF", "CAF\xC3\x89|\r\n", 1, 0, nullptr},
      {"the ends of the range: À and Þ", "x\xC3\x80\xC3\x9E", "\x1bSx\xC3\xA0\xC3\xBE\rF",
       "x\xC3\x80\xC3\x9E|", 1, 0, nullptr},
      {"a first É does not find é", "\xC3\xA9t\xC3\xA9", "\x1bS\xC3\x89t\xC3\xA9\rF",
       "|\xC3\xA9t\xC3\xA9", 1, 1, kNotFoundText},
      {"a first E finds e", "\xC3\xA9t\xC3\xA9 et\xC3\xA9", "\x1bSEt\xC3\x89\rF",
       "\xC3\xA9t\xC3\xA9 et\xC3\xA9|", 1, 0, nullptr},
      {"× is no letter", "a\xC3\x97", "\x1bSa\xC3\xB7\rF", "|a\xC3\x97", 1, 1, kNotFoundText},
      {"ß is past the range", "a\xC3\x9F", "\x1bSa\xC3\xBF\rF", "|a\xC3\x9F", 1, 1, kNotFoundText},
      {"a raw byte does not fold", "x\xE1", "\x1bSx\xC1\rF", "|x\xE1", 1, 1, kNotFoundText},
      {"nor a lead byte", "a\xE3\xA9", "\x1bSa\xC3\xA9\rF", "|a\xE3\xA9", 1, 1, kNotFoundText},
      {"a lone continuation byte: not inside é", "\xC3\xA9\xA9", "\x1bS\xA9\rF", "\xC3\xA9\xA9|", 1, 0,
       nullptr},
      {"nor backward", "\xA9\xC3\xA9", "{End}\x1bS\xA9\rB", "|\xA9\xC3\xA9", 1, 0, nullptr},
      {"a lead byte: no occurrence ending inside é", "x\xC3\xA9 x\xC3!", "\x1bSx\xC3\rF", "x\xC3\xA9 x\xC3|!",
       1, 0, nullptr},
      {"backward over the cursor: none ending inside é", "a\xC3\xA9", "{Right}\x1bSa\xC3\rB", "a|\xC3\xA9", 1, 1,
       kNotFoundText},
  };
  runCases(cases, std::size(cases), true);
}

// Replace keeps every byte of the replacement; a character its last bytes
// make with the text after it leaves the cursor behind that character.
TEST(Replace, Utf8TextFoldedLettersAndEveryByteKept) {
  const Case cases[] = {
      {"All: every case of café", "Caf\xC3\xA9 caf\xC3\x89 CAF\xC3\x89\r\n", "\x1bRcaf\xC3\x89\rth\xC3\xA9\rA",
       "th\xC3\xA9 th\xC3\xA9 th\xC3\xA9|\r\n", 1, 0, nullptr},
      {"a raw byte goes in as it is", "axb", "\x1bRx\r\xE9\rO", "a\xE9|b", 1, 0, nullptr},
      {"a lead byte before a continuation byte: behind the character", "ab\xA9", "\x1bRb\r\xC3\rO",
       "a\xC3\xA9|", 1, 0, nullptr},
  };
  runCases(cases, std::size(cases), true);
}

TEST(Replace, WhatIsReplaced) {
  const Case cases[] = {
      {"All: a by aa in aaa", "aaa", "\x1bRa\raa\rA", "aaaaaa|", 1, 0, nullptr},
      {"All: from the cursor on only", "a a a", "{Right}\x1bRa\rb\rA", "a b b|", 1, 0, nullptr},
      {"All: the replacement holds the string", "ab ab", "\x1bRab\rxaby\rA", "xaby xaby|", 1, 0, nullptr},
      {"All: an empty replacement deletes", "a-b-c\r\nd-e", "\x1bR-\r\rA", "abc\r\nd|e", 2, 0, nullptr},
      {"Once: only the occurrence found", "a a a", "\x1bRa\rb\rO", "b| a a", 1, 0, nullptr},
      {"Skip, then Continue: stops behind the next", "a\r\na\r\na\r\n", "\x1bRa\rb\rSC", "a\r\nb\r\na|\r\n", 3, 0,
       nullptr},
      {"Continue at the last one", "a a", "\x1bRa\rb\rCC", "b b|", 1, 1, kNotFoundText},
      {"an answer after the last Continue", "a a", "\x1bRa\rb\rCCA", "b b|", 1, 2, kNotFoundText},
      {"not found at first: every answer refused", "abc", "\x1bRz\ry\rS", "|abc", 1, 2, kNotFoundText},
      {"Quit", "a a", "\x1bRa\rb\rQ", "a| a", 1, 0, "Editing file t.txt"},
      {"the case rule holds for Replace", "aA", "\x1b" "DC\x1bRA\rb\rA", "ab|", 1, 0, nullptr},
  };
  runCases(cases, std::size(cases));
}

// The marker keeps its character when the replacement has another length;
// on a replaced character it goes to the start of the replacement.
TEST(Replace, TheMarkerKeepsItsCharacter) {
  const Case cases[] = {
      {"behind the occurrences", "a1 a2 M\r\n",
       "{Right}{Right}{Right}{Right}{Right}{Right}\x1b" "DM{Home}\x1bRa\rxyz\rA\x1bJM", "xyz1 xyz2 |M\r\n", 1, 0,
       nullptr},
      {"right behind a shorter replacement", "abcM", "{Right}{Right}{Right}\x1b" "DM{Home}\x1bRabc\rx\rA\x1bJM",
       "x|M", 1, 0, nullptr},
      {"on its first character", "abM", "\x1b" "DM\x1bRab\rxyz\rA\x1bJM", "|xyzM", 1, 0, nullptr},
      {"inside, all of the text deleted", "abc", "{Right}{Right}\x1b" "DM{Home}\x1bRabc\r\rA\x1bJM", "|", 1, 0,
       nullptr},
      {"before the occurrence", "Mab", "\x1b" "DM{End}{Home}\x1bRab\rxyz\rA\x1bJM", "|Mxyz", 1, 0, nullptr},
  };
  runCases(cases, std::size(cases));
}

// A search string with a line end in it cannot be typed; it is set before
// the start and offered by the question.
TEST(Replace, LineEndsInsideADeletedOccurrence) {
  Scenario s;
  s.writeFile("t.txt", "a;\r\nb;\r\nc;\r\nd\r\n");
  std::strcpy(s.ed.search.searchString.data(), ";\r\n");
  s.type("\x1bR\r\rA");
  s.run({"t.txt"});
  EXPECT_EQ(withCursor(s), "abc|d\r\n");
  EXPECT_EQ(s.ed.active.lineNumber, 1);
  EXPECT_EQ(checkInvariants(s.ed), "");
  EXPECT_SCREEN(s.host, 2, R"(
       INSERT    COL=4      LINE=1        CHARS=6        FREE=976275|
abc^|
|
)");
}

// The answer menus stay up after each result, with the message of a failure;
// Escape backs up onto the question and asks it again. (Each stage is run
// from the start: keys that run out end the menu.)
void start(Scenario& s, const char* text, const char* keys) {
  s.writeFile("t.txt", text);
  s.type(keys);
  s.run({"t.txt"});
}

TEST(SearchMenu, NotFoundKeepsTheAnswerMenuAndEscapeAsksAgain) {
  const char* const text = "one\r\ntwo\r\n";
  {
    Scenario s;
    start(s, text, "\x1bSzz\rF");
    EXPECT_SCREEN(s.host, 0, R"(
Forward  Backward  Quit|
Target string not found.|
       INSERT    COL=1      LINE=1        CHARS=10       FREE=976271|
^ne|
two|
)");
    EXPECT_EQ(s.host.beeps, 1);
    EXPECT_FALSE(s.ed.status.messagePending);
  }
  {
    Scenario s;
    start(s, text, "\x1bSzz\rF\x1b");
    EXPECT_EQ(trimmed(s.row(0)), "Search for what? zz");
  }
  {
    Scenario s;
    start(s, text, "\x1bSzz\rF\x1bt\rF");
    EXPECT_SCREEN(s.host, 0, R"(
Forward  Backward  Quit|
Search forward for next occurrence.|
       INSERT    COL=2      LINE=2        CHARS=10       FREE=976271|
one|
t^o|
)");
  }
  {
    Scenario s;
    start(s, text, "\x1bSzz\rF\x1b\x1b");
    EXPECT_EQ(trimmed(s.row(0)), "Adjust  Block  Convert  Define  File  Jump  Replace  Search  Undelete  Window");
  }
}

TEST(ReplaceMenu, AFailedFirstSearchStillShowsTheAnswers) {
  const char* const text = "one\r\ntwo\r\n";
  {
    Scenario s;
    start(s, text, "\x1bRzz\ryy\r");
    EXPECT_SCREEN(s.host, 0, R"(
All  Continue  Once  Skip  Quit|
Target string not found.|
       INSERT    COL=1      LINE=1        CHARS=10       FREE=976271|
^ne|
two|
)");
    EXPECT_EQ(s.host.beeps, 1);
  }
  {
    // Every answer then closes the menu, the message staying until the next key.
    Scenario s;
    start(s, text, "\x1bRzz\ryy\rC");
    EXPECT_SCREEN(s.host, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Target string not found.|
       INSERT    COL=1      LINE=1        CHARS=10       FREE=976271|
^ne|
two|
)");
    EXPECT_EQ(s.host.beeps, 2);
    EXPECT_TRUE(s.ed.status.messagePending);
    EXPECT_EQ(s.text(), text);
  }
}

TEST(ReplaceMenu, ContinueAndSkipKeepTheAnswersUpAndEscapeAsksAgain) {
  const char* const text = "one\r\ntwo\r\nthree\r\n";
  {
    // Continue replaced the o of one and stopped behind the o of two; Skip
    // found nothing more.
    Scenario s;
    start(s, text, "\x1bRo\r0\rCS");
    EXPECT_SCREEN(s.host, 0, R"(
All  Continue  Once  Skip  Quit|
Target string not found.|
       INSERT    COL=4      LINE=2        CHARS=17       FREE=976264|
0ne|
two^|
three|
)");
    EXPECT_EQ(s.host.beeps, 1);
  }
  {
    Scenario s;
    start(s, text, "\x1bRo\r0\rC\x1b");
    EXPECT_EQ(trimmed(s.row(0)), "Replace what? o");
  }
  {
    Scenario s;
    start(s, text, "\x1bRo\r0\rC\x1b\r\r");  // nothing more after the cursor
    EXPECT_SCREEN(s.host, 0, R"(
All  Continue  Once  Skip  Quit|
Target string not found.|
       INSERT    COL=4      LINE=2        CHARS=17       FREE=976264|
0ne|
two^|
three|
)");
    EXPECT_EQ(s.host.beeps, 1);
  }
}

// Replace All places the window as recentring after each occurrence would:
// the cursor's line moved down row by row, jumped to two rows above the
// middle at the bottom, and went on from there.
TEST(Replace, AllLeavesTheWindowWhereEachStepTookIt) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "x" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  Scenario s;
  s.writeFile("t.txt", text);
  s.type("\x1bRx\ry\rA");
  s.run({"t.txt"});
  EXPECT_EQ(s.ed.active.lineNumber, 40);
  EXPECT_EQ(s.cells(2, 28, 35), "LINE=40 ");
  EXPECT_EQ(s.cells(3, 0, 2), "y25");
  EXPECT_EQ(s.cells(3 + 15, 0, 2), "y40");
  EXPECT_EQ(s.host.cursorRow(), 3 + 15);
}

// A fatal signal during Replace All is acted on between two replacements:
// wherever it comes, the emergency save holds the text with the first k
// occurrences replaced, whole.
TEST(Replace, ASignalDuringAllSavesTheTextBetweenTwoReplacements) {
  const char* const whole[] = {"ab ab ab ab\r\n", "xyz ab ab ab\r\n", "xyz xyz ab ab\r\n", "xyz xyz xyz ab\r\n",
                               "xyz xyz xyz xyz\r\n"};
  int partial = 0;
  for (int look = 1; look <= 8; ++look) {
    SCOPED_TRACE(look);
    Scenario s;
    s.writeFile("t.txt", "ab ab ab ab\r\n");
    s.host.signalAtLook = look;
    s.type("\x1bRab\rxyz\rA");
    s.run({"t.txt"});
    EXPECT_EQ(s.readFile("t.txt"), "ab ab ab ab\r\n");
    if (!s.fileExists("t.txt.save")) continue;  // before the first change: nothing to save
    const std::string saved = s.readFile("t.txt.save");
    EXPECT_NE(std::find(std::begin(whole), std::end(whole), saved), std::end(whole)) << saved;
    if (saved != whole[0] && saved != whole[4]) ++partial;
  }
  EXPECT_EQ(partial, 3) << "a signal before each of the 2nd, 3rd and 4th replacements";
}

// ... and scrolled sideways as each step took it: the step behind the second
// a of line 1 (column 150, after ten tabs) scrolled to column 80, which the
// line below, ending at column 100, then keeps. Drawn from the start, that
// line would show from column 30.
TEST(Replace, AllLeavesTheViewScrolledAsEachStepTookIt) {
  Scenario s;
  s.writeFile("t.txt", "a" + std::string(10, '\t') + std::string(69, 'x') + "a\r\n\t\t" + std::string(83, 'x') + "a\r\n");
  s.type("\x1bRa\rb\rA");
  s.run({"t.txt"});
  EXPECT_EQ(s.cells(2, 17, 23), "COL=101");
  EXPECT_EQ(s.cells(3, 0, 69), std::string(69, 'x') + "b");
  EXPECT_EQ(s.cells(4, 0, 20), std::string(19, 'x') + "b ");
}

// In UTF-8 text the steps count columns by characters: behind the second a
// of line 1 is column 77 (byte 152), so the view never scrolls.
TEST(Replace, AllInUtf8TextScrollsByCharacterColumns) {
  std::string accents;
  for (int i = 0; i < 75; ++i) accents += "\xC3\xA9";
  Scenario s;
  s.host.utf8 = true;
  s.writeFile("t.txt", "a" + accents + "a\r\n" + std::string(60, 'x') + "a\r\n");
  s.type("\x1bRa\rb\rA");
  s.run({"t.txt"});
  EXPECT_EQ(s.cells(2, 17, 22), "COL=62");
  EXPECT_EQ(s.host.cellText(3), "b" + accents + "b   ");
  EXPECT_EQ(s.host.cellText(4), std::string(60, 'x') + "b" + std::string(19, ' '));
}

// Out of room: the replacements made so far stay, the one at the cursor is
// not made, and the memory message stays until the next key.
TEST(Replace, InsufficientMemoryKeepsTheReplacementsMade) {
  // 976281 bytes of text area: a text of 976271 bytes leaves 10 free.
  std::string text = "a a a a a\r\n";
  text += std::string(976271 - text.size(), 'z');
  Scenario s;
  s.host.machineBytes = 0;  // no more memory: the area keeps its size
  s.writeFile("t.txt", text);
  s.type("\x1bRa\raaaa\rA");
  s.run({"t.txt"});
  // 10 free: two replacements that each take 3 more bytes, then 4 left is too few.
  EXPECT_EQ(s.text().substr(0, 16), "aaaa aaaa a a a\r");
  EXPECT_EQ(s.cursorIndex(), 11);  // behind the a that was not replaced
  EXPECT_EQ(trimmed(s.row(1)), "**** Insufficient free memory for last command. ****");
  EXPECT_TRUE(s.ed.status.messagePending);
  EXPECT_EQ(s.host.beeps, 1);
  EXPECT_EQ(s.cells(2, 57, 63), "FREE=4 ");
  EXPECT_EQ(checkInvariants(s.ed), "");
}

// ---------------------------------------------------------------------------
// The fast scan against a walk that compares at every position, byte by byte,
// by the folding rules as they are stated.

uint8_t foldFirst(uint8_t b) { return (b >= 0x41 && b <= 0x5A) ? static_cast<uint8_t>(b + 0x20) : b; }
uint8_t foldFurther(uint8_t b) {
  return ((b >= 0x41 && b <= 0x5A) || (b >= 0xC1 && b <= 0xDA)) ? static_cast<uint8_t>(b + 0x20) : b;
}

bool matchAt(const std::string& t, size_t i, const std::string& s, bool caseSensitive) {
  for (size_t k = 0; k < s.size(); ++k) {
    if (i + k >= t.size()) return false;
    auto a = static_cast<uint8_t>(t[i + k]);
    auto b = static_cast<uint8_t>(s[k]);
    if (!caseSensitive) {
      a = k == 0 ? foldFirst(a) : foldFurther(a);
      b = k == 0 ? foldFirst(b) : foldFurther(b);
    }
    if (a != b) return false;
  }
  return true;
}

// An occurrence that would begin or end between a CR and its LF is none.
bool occurrenceAt(const std::string& t, size_t i, const std::string& s, bool cs) {
  if (!matchAt(t, i, s, cs)) return false;
  if (i > 0 && t[i - 1] == '\r' && t[i] == '\n') return false;
  const size_t end = i + s.size();
  return !(t[end - 1] == '\r' && end < t.size() && t[end] == '\n');
}

// Where a forward walk from `from` leaves the cursor, or -1.
long walkForward(const std::string& t, size_t from, const std::string& s, bool cs) {
  for (size_t i = from; i < t.size(); ++i) {
    if (occurrenceAt(t, i, s, cs)) return static_cast<long>(i + s.size());
  }
  return -1;
}

long walkBackward(const std::string& t, size_t from, const std::string& s, bool cs) {
  for (size_t i = from; i-- > 0;) {
    if (occurrenceAt(t, i, s, cs)) return static_cast<long>(i);
  }
  return -1;
}

int lineAt(const std::string& t, size_t pos) {
  int line = 1;
  for (size_t j = 1; j < pos; ++j) line += t[j] == '\n' && t[j - 1] == '\r';
  return line;
}

std::string randomBytes(std::mt19937& rng, size_t length) {
  static const char kAlphabet[] = {'a', 'A', 'b', 'B', '\r', '\n', '\xC1', '\xE1', 'z', '\xDB'};
  std::uniform_int_distribution<size_t> pick(0, std::size(kAlphabet) - 1);
  std::string s;
  for (size_t i = 0; i < length; ++i) s += kAlphabet[pick(rng)];
  return s;
}

// A random place, but never between a CR and its LF.
size_t randomPlace(std::mt19937& rng, const std::string& t) {
  size_t i = std::uniform_int_distribution<size_t>(0, t.size())(rng);
  if (i > 0 && i < t.size() && t[i - 1] == '\r' && t[i] == '\n') ++i;
  return i;
}

void placeCursor(EditorFixture& f, size_t index) {
  moveToOffset(f.ed, static_cast<int32_t>(index) + 1);
  computeColumn(f.ed);
}

TEST(SearchScan, AgreesWithTheByteByByteWalk) {
  std::mt19937 rng(20261222);
  EditorFixture f;
  for (int round = 0; round < 4000; ++round) {
    const size_t length = std::uniform_int_distribution<size_t>(0, round % 4 == 0 ? 700 : 90)(rng);
    const std::string text = randomBytes(rng, length);
    const std::string string = randomBytes(rng, std::uniform_int_distribution<size_t>(1, 4)(rng));
    const bool cs = round % 2 == 0;
    const size_t from = randomPlace(rng, text);
    const bool forward = round % 3 != 0;
    SCOPED_TRACE(::testing::Message() << "round " << round << (forward ? " forward" : " backward"));

    f.setText(text);
    f.ed.active.settings.caseSensitive = cs ? 1 : 0;
    std::memcpy(f.ed.search.searchString.data(), string.c_str(), string.size() + 1);
    placeCursor(f, from);
    const SearchOutcome result = forward ? searchForward(f.ed) : searchBackward(f.ed);

    const long expected = forward ? walkForward(text, from, string, cs) : walkBackward(text, from, string, cs);
    const size_t stop = expected < 0 ? from : static_cast<size_t>(expected);
    ASSERT_EQ(result, expected < 0 ? SearchOutcome::NotFound : SearchOutcome::Found);
    ASSERT_EQ(f.cursorIndex(), static_cast<int32_t>(stop));
    ASSERT_EQ(f.ed.active.lineNumber, lineAt(text, stop));
    ASSERT_EQ(f.text(), text);
    ASSERT_EQ(checkInvariants(f.ed), "");
  }
}

// The same in UTF-8 text, against a walk over characters. The alphabet makes
// only one kind of sequence: a 0xC3 lead with a continuation byte after it is
// one character, every other byte one of its own. The first character of the
// string folds A..Z, the further ones also U+00C0..U+00DE (not U+00D7), and
// an occurrence is a run of whole characters of the text.
size_t charLength(const std::string& t, size_t i) {
  const bool pair = static_cast<uint8_t>(t[i]) == 0xC3 && i + 1 < t.size() && (static_cast<uint8_t>(t[i + 1]) & 0xC0) == 0x80;
  return pair ? 2 : 1;
}

std::string foldedChar(std::string c, bool further) {
  if (c.size() == 1) {
    c[0] = static_cast<char>(foldFirst(static_cast<uint8_t>(c[0])));
  } else if (further) {
    const auto b = static_cast<uint8_t>(c[1]);
    if (b >= 0x80 && b <= 0x9E && b != 0x97) c[1] = static_cast<char>(b + 0x20);
  }
  return c;
}

bool charOccurrenceAt(const std::string& t, size_t i, const std::string& s, bool cs) {
  size_t a = i;
  for (size_t b = 0; b < s.size();) {
    if (a >= t.size()) return false;
    std::string tc = t.substr(a, charLength(t, a));
    std::string sc = s.substr(b, charLength(s, b));
    if (!cs) {
      tc = foldedChar(tc, b > 0);
      sc = foldedChar(sc, b > 0);
    }
    if (tc != sc) return false;
    a += tc.size();
    b += sc.size();
  }
  if (i > 0 && t[i - 1] == '\r' && t[i] == '\n') return false;
  return !(t[a - 1] == '\r' && a < t.size() && t[a] == '\n');
}

std::vector<size_t> charStarts(const std::string& t) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < t.size(); i += charLength(t, i)) starts.push_back(i);
  return starts;
}

TEST(SearchScan, Utf8TextAgreesWithTheWalkOverCharacters) {
  static const char kAlphabet[] = {'a', 'A', '\r', '\n', '\xC3', '\xC3', '\xA9', '\x89', '\x97', '\xB7', '\xC1'};
  auto randomText = [](std::mt19937& rng, size_t length) {
    std::uniform_int_distribution<size_t> pick(0, std::size(kAlphabet) - 1);
    std::string s;
    for (size_t i = 0; i < length; ++i) s += kAlphabet[pick(rng)];
    return s;
  };
  std::mt19937 rng(15);
  EditorFixture f;
  f.ed.utf8 = true;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = randomText(rng, std::uniform_int_distribution<size_t>(0, round % 4 == 0 ? 400 : 60)(rng));
    // Mostly a piece of the text with some letters in the other case, so
    // that near misses are many.
    std::string string = randomText(rng, std::uniform_int_distribution<size_t>(1, 5)(rng));
    if (round % 3 != 2 && !text.empty()) {
      const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
      string = text.substr(at, std::uniform_int_distribution<size_t>(1, 5)(rng));
      for (char& c : string) {
        if (rng() % 2 == 0) continue;
        if (c == 'a' || c == 'A') c = static_cast<char>(c ^ 0x20);
        if (c == '\xA9' || c == '\x89') c = static_cast<char>(c ^ 0x20);
      }
    }
    const bool cs = round % 2 == 0;
    const bool forward = round % 5 < 3;
    // The cursor stands between characters, never between a CR and its LF.
    std::vector<size_t> places = charStarts(text);
    places.push_back(text.size());
    size_t from = places[std::uniform_int_distribution<size_t>(0, places.size() - 1)(rng)];
    if (from > 0 && from < text.size() && text[from - 1] == '\r' && text[from] == '\n') ++from;
    SCOPED_TRACE(::testing::Message() << "round " << round << (forward ? " forward" : " backward"));

    f.setText(text);
    f.ed.active.settings.caseSensitive = cs ? 1 : 0;
    std::memcpy(f.ed.search.searchString.data(), string.c_str(), string.size() + 1);
    placeCursor(f, from);
    const SearchOutcome result = forward ? searchForward(f.ed) : searchBackward(f.ed);

    long expected = -1;
    for (size_t i : charStarts(text)) {
      if (forward && i >= from && charOccurrenceAt(text, i, string, cs)) {
        expected = static_cast<long>(i + string.size());
        break;
      }
      if (!forward && i < from && charOccurrenceAt(text, i, string, cs)) expected = static_cast<long>(i);
    }
    const size_t stop = expected < 0 ? from : static_cast<size_t>(expected);
    ASSERT_EQ(result, expected < 0 ? SearchOutcome::NotFound : SearchOutcome::Found);
    ASSERT_EQ(f.cursorIndex(), static_cast<int32_t>(stop));
    ASSERT_EQ(f.ed.active.lineNumber, lineAt(text, stop));
    ASSERT_EQ(f.text(), text);
    ASSERT_EQ(checkInvariants(f.ed), "");
  }
}

// Replace All against the same walk: replace behind the cursor, search on
// from behind the replacement; the marker moved by the length difference
// when behind an occurrence, to its start when on it.
TEST(SearchScan, ReplaceAllAgreesWithTheWalk) {
  std::mt19937 rng(7);
  EditorFixture f;
  for (int round = 0; round < 1500; ++round) {
    std::string text = randomBytes(rng, std::uniform_int_distribution<size_t>(0, 200)(rng));
    const std::string string = randomBytes(rng, std::uniform_int_distribution<size_t>(1, 3)(rng));
    const std::string replacement = randomBytes(rng, std::uniform_int_distribution<size_t>(0, 4)(rng));
    const bool cs = round % 2 == 0;
    const size_t from = randomPlace(rng, text);
    size_t marker = std::uniform_int_distribution<size_t>(0, text.size())(rng);
    SCOPED_TRACE(::testing::Message() << "round " << round);

    f.setText(text);
    f.ed.active.settings.caseSensitive = cs ? 1 : 0;
    std::memcpy(f.ed.search.searchString.data(), string.c_str(), string.size() + 1);
    std::memcpy(f.ed.search.replacement.data(), replacement.c_str(), replacement.size() + 1);
    f.ed.active.markerOffset = static_cast<int32_t>(marker) + 1;
    placeCursor(f, from);
    if (searchForward(f.ed) == SearchOutcome::Found) replaceAnswer(f.ed, 'A');

    long at = walkForward(text, from, string, cs);
    size_t cursor = from;
    while (at >= 0) {
      const size_t start = static_cast<size_t>(at) - string.size();
      text.replace(start, string.size(), replacement);
      if (marker >= static_cast<size_t>(at)) {
        marker = marker + replacement.size() - string.size();
      } else if (marker > start) {
        marker = start;
      }
      cursor = start + replacement.size();
      // A CR and an LF that now meet at the cursor are a line end: behind it.
      if (cursor > 0 && text[cursor - 1] == '\r' && cursor < text.size() && text[cursor] == '\n') ++cursor;
      at = walkForward(text, cursor, string, cs);
    }
    ASSERT_EQ(f.text(), text);
    ASSERT_EQ(f.cursorIndex(), static_cast<int32_t>(cursor));
    ASSERT_EQ(f.ed.active.lineNumber, lineAt(text, cursor));
    ASSERT_EQ(f.ed.active.markerOffset, static_cast<int32_t>(marker) + 1);
    ASSERT_EQ(checkInvariants(f.ed), "");
  }
}

// With both windows on the text, the other window's line stays on its text
// line when a Replace above it removes line ends; a line that was joined to
// the one above goes with it.
TEST(Replace, TheOtherWindowKeepsItsLine) {
  struct Case {
    const char* text;
    const char* string;
    int down;           // the other window's cursor moved down this far
    const char* after;  // the text
    int line;           // the other window's line afterwards
    const char* at;     // the text from its cursor on
  };
  const Case cases[] = {
      {"a;\r\nb;\r\nc;\r\nd\r\ne\r\nf\r\n", ";\r\n", 4, "abcd\r\ne\r\nf\r\n", 2, "e\r\nf\r\n"},
      {"a;\r\nb;\r\nc\r\nd\r\n", ";\r\nb;\r\n", 1, "ac\r\nd\r\n", 1, "ac\r\nd\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Scenario s;
    s.writeFile("t.txt", c.text);
    std::strcpy(s.ed.search.searchString.data(), c.string);
    s.type("\x1b" "W2\x1b" "WO");
    s.press(key::Down, c.down);
    s.type("\x1b" "WO\x1bR\r\rA\x1b" "WO");
    s.run({"t.txt"});
    EXPECT_EQ(s.text(), c.after);
    EXPECT_EQ(s.ed.active.lineNumber, c.line);
    EXPECT_EQ(s.text().substr(static_cast<size_t>(s.cursorIndex())), c.at);
    EXPECT_EQ(checkInvariants(s.ed), "");
  }
}

}  // namespace
}  // namespace zu::test
