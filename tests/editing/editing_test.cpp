// Character and line editing: typing in both modes, Tab, word wrap, Enter,
// Del and Backspace, Shift+End, Shift+Del with Undelete, Shift+Ins, the
// other window's line, control bytes that form line ends, and refusals for
// lack of memory.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

#include "state/editor.h"
#include "text/chars.h"
#include "editing/cursor.h"
#include "editing/editing.h"
#include "text/gap_buffer.h"
#include "text/text_fixture.h"

namespace zu::test {

namespace {

// Sends each byte as a key of its own, so "\r\n" arrives as a CR and then an LF, not as one Enter.
// Characters of several bytes that must arrive whole go through typeChars instead.
void typeText(Editor& ed, std::string_view s, bool insert = true) {
  for (char c : s) insert ? typeInsert(ed, static_cast<uint8_t>(c)) : typeReplace(ed, static_cast<uint8_t>(c));
}

}  // namespace

// One row of an edit table. The texts are marked as for the cursor moves, with '^' added for the
// marker, so a case can show whether the marker stays with its byte or at its offset.
struct EditCase {
  const char* name;
  const char* before;
  std::function<void(Editor&)> setup;  // settings before the edit; may be empty
  std::function<void(Editor&)> op;
  const char* after;
  int lineAfter;
  // True when the edit must ask for exactly Redraw::Window. False leaves open which other value
  // redraw has.
  bool windowRedraw;
};

// Test listings show the case by name, not as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Edits : public ::testing::TestWithParam<EditCase> {};

// Loads the text, applies the settings, runs the edit, then checks text, cursor, marker, line
// number and redraw request. The tables below, from Typing to Lines, all run through this body.
TEST_P(Edits, ChangeTheTextAsExpected) {
  const EditCase& c = GetParam();
  TextFixture f;
  f.load(c.before);
  if (c.setup) {  // loading resets the settings to their defaults
    // The settings may move the tab stops or switch to UTF-8, which changes the column of the same
    // cursor offset. Column and target column are therefore worked out anew, as the edit relies on
    // them.
    c.setup(f.ed);
    computeColumn(f.ed);
    f.ed.active.desiredColumn = f.ed.text.cursorColumn;
  }
  // Cleared so that the check below sees what the edit asked for, not what loading left behind.
  f.ed.render.redraw = Redraw::None;
  c.op(f.ed);
  EXPECT_EQ(f.marked(), c.after);
  EXPECT_EQ(f.ed.active.lineNumber, c.lineAfter);
  EXPECT_EQ(f.ed.render.redraw == Redraw::Window, c.windowRedraw);
  EXPECT_EQ(f.soundness(), "");
  // The free count may be lower than the gap but not above it, or an insertion could pass its
  // memory check without having the room.
  EXPECT_LE(f.ed.text.freeCount, gapSize(f.ed));
  // No case in these tables may end in a refusal; those are tested under MemoryRefusals.
  EXPECT_FALSE(f.ed.status.messagePending);
}

auto type(const char* s) {
  // The closure keeps the pointer, not a copy of the text. The tables run it long after they are
  // built, so the argument must be a string literal or live as long.
  return [s](Editor& ed) { typeText(ed, s); };
}
auto over(const char* s) {
  // The same in replace mode: bytes on the line are overwritten, and the line grows once its end
  // is reached.
  return [s](Editor& ed) { typeText(ed, s, false); };
}
// Typed characters of a UTF-8 string, each as one key.
auto typeChars(const char* s, bool insert = true) {
  return [s, insert](Editor& ed) {
    const auto* p = reinterpret_cast<const uint8_t*>(s);
    const uint8_t* end = p + std::char_traits<char>::length(s);
    while (p < end) {
      // The length found decides both how many bytes form one key and how far p advances: 2 for an
      // e acute, 3 for the wide character used below. The strings must be well-formed UTF-8; a
      // stray byte is typed with key() instead.
      const int n = utf8SequenceLength(p, end);
      insert ? typeInsertChar(ed, p, n) : typeReplaceChar(ed, p, n);
      p += n;
    }
  };
}
auto key(uint8_t b, bool insert = true) {
  return [b, insert](Editor& ed) { insert ? typeInsert(ed, b) : typeReplace(ed, b); };
}
auto times(int n, void (*op)(Editor&)) {
  return [n, op](Editor& ed) {
    for (int i = 0; i < n; ++i) op(ed);
  };
}
// With useTabs at 0, Tab puts in blanks up to the next stop: from column 3 that is 5 blanks, to
// column 8.
auto noTabs = [](Editor& ed) { ed.active.settings.useTabs = 0; };
// Stops at columns 2 and 5 only.
auto stops2and5 = [](Editor& ed) {
  // The table is indexed by column and holds the next stop. Columns 0 and 1 lead to 2, and columns
  // 2 to 4 lead to 5. From column 5 on the entry is 2, which does not lie ahead, so there is no
  // further stop and Tab goes on to a new line.
  auto& t = ed.active.settings.tabTable;
  t.fill(2);
  t[2] = t[3] = t[4] = 5;
};
auto stops2and5NoTabs = [](Editor& ed) {
  stops2and5(ed);
  noTabs(ed);
};
// With word wrap on, a new line starts at column 3.
auto stops2and5Indent3 = [](Editor& ed) {
  stops2and5(ed);
  // The left margin indents a new line only while word wrap is on. Tab past the last stop then
  // gives three blanks, and the tab byte after them goes from column 3 to the stop at 5.
  ed.active.settings.wordWrap = 1;
  ed.active.settings.leftMargin = 3;
};
// Column 10 is the last that a word may fill, counted from 0: "aaaa bbbbbb" ends exactly there and
// stays, and one more letter wraps.
auto wrapAt10 = [](Editor& ed) {
  ed.active.settings.wordWrap = 1;
  ed.active.settings.rightMargin = 10;
};
auto wrapAt10Indent2 = [](Editor& ed) {
  wrapAt10(ed);
  ed.active.settings.leftMargin = 2;
};
auto wrapAt10Utf8 = [](Editor& ed) {
  wrapAt10(ed);
  // In UTF-8 mode the margin is compared with screen columns, not with bytes.
  ed.utf8 = true;
};
// Word wrap stays off here, so Enter in insert mode does not indent, though in replace mode it
// still goes to the left margin of the next line.
auto margin3 = [](Editor& ed) { ed.active.settings.leftMargin = 3; };
auto wrapIndent4 = [](Editor& ed) {
  ed.active.settings.wordWrap = 1;
  ed.active.settings.leftMargin = 4;
};

// Typing at the marker's offset pushes the marker along with its byte, while overtyping leaves its
// offset alone: "ab|^cd" becomes "ab^x|d". A CR directly before an LF is a line end however the
// pair came about, so the line number rises, the cursor goes behind the pair and the window is
// redrawn. LF before CR stays two lone bytes. kEndMark is dropped without a change.
INSTANTIATE_TEST_SUITE_P(
    Typing, Edits,
    ::testing::Values(
        EditCase{"InsertMidLine", "ab|cd", {}, type("xy"), "abxy|cd", 1, false},
        EditCase{"InsertMarkerAtCursorStaysOnItsByte", "ab|^cd", {}, type("x"), "abx|^cd", 1, false},
        EditCase{"InsertMarkerBeforeCursorStays", "a^b|cd", {}, type("x"), "a^bx|cd", 1, false},
        EditCase{"ReplaceMidLine", "ab|cd", {}, over("x"), "abx|d", 1, false},
        EditCase{"ReplaceExtendsAtLineEnd", "ab|c\nd", {}, over("xy"), "abxy|\nd", 1, false},
        EditCase{"ReplaceExtendsAtTextEnd", "ab|", {}, over("xy"), "abxy|", 1, false},
        EditCase{"ReplaceOverATab", "a|\tb", {}, over("x"), "ax|b", 1, false},
        EditCase{"ReplaceMarkerAtCursorKeepsOffset", "ab|^cd", {}, over("x"), "ab^x|d", 1, false},
        EditCase{"ReplaceLoneCR", "a|<CR>\nb", {}, over("x"), "ax|\nb", 1, false},
        // Control bytes that complete a line end at the cursor.
        EditCase{"TypedCRBeforeLF", "ab|<LF>cd", {}, key(kCR), "ab\n|cd", 2, true},
        EditCase{"TypedLFAfterCR", "ab<CR>|cd", {}, key(kLF), "ab\n|cd", 2, true},
        EditCase{"TypedCRThenLF", "ab|cd", {}, type("\r\n"), "ab\n|cd", 2, true},
        EditCase{"TypedLFThenCR", "ab|cd", {}, type("\n\r"), "ab<LF><CR>|cd", 1, false},
        EditCase{"OvertypedLFAfterCR", "ab<CR>|xcd", {}, key(kLF, false), "ab\n|cd", 2, true},
        EditCase{"OvertypedCRBeforeLF", "ab|x<LF>cd", {}, key(kCR, false), "ab\n|cd", 2, true},
        EditCase{"EndMarkIsNeverTyped", "ab|cd", {}, key(kEndMark), "ab|cd", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// In insert mode Tab fills up to the next stop, or opens a new line when no stop is left. In
// replace mode it walks over existing text, so "abcdefghij" is passed up to column 8 unchanged,
// and it inserts just when the line is too short. Past the last stop it goes to the first stop of
// the next line, and it adds a line, with a window redraw, only if there is none.
INSTANTIATE_TEST_SUITE_P(
    Tab, Edits,
    ::testing::Values(
        EditCase{"InsertTabByte", "abc|", {}, key(kTab), "abc\t|", 1, false},
        EditCase{"InsertSpaces", "abc|", noTabs, key(kTab), "abc     |", 1, false},
        EditCase{"InsertPastLastStop", "abcdef|gh", stops2and5, key(kTab), "abcdef\n\t|gh", 2, true},
        EditCase{"InsertPastLastStopSpaces", "abcdef|", stops2and5NoTabs, key(kTab), "abcdef\n  |", 2, true},
        EditCase{"InsertPastLastStopIndented", "abcdef|", stops2and5Indent3, key(kTab), "abcdef\n   \t|", 2, true},
        EditCase{"InsertPastLastStopIndentedSpaces", "abcdef|",
                 [](Editor& ed) {
                   // Three blanks of indent and then two more to reach the stop at column 5 make
                   // the five blanks expected.
                   stops2and5Indent3(ed);
                   noTabs(ed);
                 },
                 key(kTab), "abcdef\n     |", 2, true},
        EditCase{"ReplaceWalksOverLetters", "|abcdefghij", {}, key(kTab, false), "abcdefgh|ij", 1, false},
        EditCase{"ReplaceShortLineInserts", "|abc\nx", {}, key(kTab, false), "abc\t|\nx", 1, false},
        EditCase{"ReplaceShortLineSpaces", "|abc", noTabs, key(kTab, false), "abc     |", 1, false},
        EditCase{"ReplaceStopsAfterATab", "|a\tbc", {}, key(kTab, false), "a\t|bc", 1, false},
        EditCase{"ReplaceOverLoneCR", "|a<CR>bcdefghij", {}, key(kTab, false), "a<CR>bcdefg|hij", 1, false},
        EditCase{"ReplacePastLastStopNextLine", "abcdef|gh\nxyz", stops2and5, key(kTab, false), "abcdefgh\nxy|z",
                 2, false},
        EditCase{"ReplacePastLastStopLastLine", "abcdef|gh", stops2and5, key(kTab, false), "abcdefgh\n\t|", 2,
                 true},
        EditCase{"ReplaceAtTextEnd", "abc|", {}, key(kTab, false), "abc\t|", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// "aaaa bbbbbb" fills columns 0 to 10, so the next b lands in column 11 and the word moves down.
// The blanks before it give way to the line end, and the rest of the line and a marker on it go
// along. A blank does not start a wrap, and neither does a word that begins at the line start or
// the left margin, since moving it down would win no room.
INSTANTIATE_TEST_SUITE_P(
    WordWrap, Edits,
    ::testing::Values(
        EditCase{"AtMarginStays", "aaaa bbbbb|", wrapAt10, type("b"), "aaaa bbbbbb|", 1, false},
        EditCase{"PastMarginWraps", "aaaa bbbbbb|", wrapAt10, type("b"), "aaaa\nbbbbbbb|", 2, true},
        EditCase{"BlanksBeforeTheWordGo", "aaaa \t bbbb|", wrapAt10, type("b"), "aaaa\nbbbbb|", 2, true},
        EditCase{"RestOfLineMovesToo", "aaaa bbbbbb|xyz\nn", wrapAt10, type("b"), "aaaa\nbbbbbbb|xyz\nn", 2,
                 true},
        EditCase{"IndentedToLeftMargin", "aaaa bbbbbb|", wrapAt10Indent2, type("b"), "aaaa\n  bbbbbbb|", 2, true},
        EditCase{"MarkerAfterCursorFollows", "aaaa bbbbbb|x^yz", wrapAt10, type("b"), "aaaa\nbbbbbbb|x^yz", 2,
                 true},
        EditCase{"MarkerOnTheWordFollows", "aaaa b^bbbbb|", wrapAt10, type("b"), "aaaa\nb^bbbbbb|", 2, true},
        EditCase{"SpaceNeverWraps", "aaaa bbbbbbb|", wrapAt10, type("  "), "aaaa bbbbbbb  |", 1, false},
        EditCase{"WordFromLineStartNeverWraps", "bbbbbbbbbbbb|", wrapAt10, type("b"), "bbbbbbbbbbbbb|", 1, false},
        EditCase{"WordAtLeftMarginNeverWraps", "  bbbbbbbbbb|", wrapAt10Indent2, type("b"), "  bbbbbbbbbbb|", 1,
                 false},
        EditCase{"SecondLine", "x\naaaa bbbbbb|", wrapAt10, type("b"), "x\naaaa\nbbbbbbb|", 3, true},
        EditCase{"ReplaceModeWraps", "aaaa bbbbbb|cd", wrapAt10, over("b"), "aaaa\nbbbbbbb|d", 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// UTF-8 text: the margin counts columns (a wide character two), and every
// character of U+0080 and above, or byte of its own, belongs to the word.
#define EACUTE "\xC3\xA9"
// A macro, so that it joins the literals beside it. Escapes are read piece by piece before
// joining, so a letter in the next piece cannot become part of the hex number.
#define HAN "\xE4\xB8\xAD"  // a wide character
// After "aaaa " the word starts in column 5. Six accented letters reach column 10 and stay, and
// the seventh wraps. Wide characters take two columns: the third fills 9 and 10 and stays, the
// fourth wraps. In byte mode three accented letters already count as six columns, so the x lands
// in column 11 and wraps, where UTF-8 mode would have it in column 8.
INSTANTIATE_TEST_SUITE_P(
    Utf8WordWrap, Edits,
    ::testing::Values(
        EditCase{"AccentedWordAtMarginStays", "aaaa " EACUTE EACUTE EACUTE EACUTE EACUTE "|", wrapAt10Utf8,
                 typeChars(EACUTE), "aaaa " EACUTE EACUTE EACUTE EACUTE EACUTE EACUTE "|", 1, false},
        EditCase{"AccentedWordPastMarginWraps", "aaaa " EACUTE EACUTE EACUTE EACUTE EACUTE EACUTE "|", wrapAt10Utf8,
                 typeChars(EACUTE), "aaaa\n" EACUTE EACUTE EACUTE EACUTE EACUTE EACUTE EACUTE "|", 2, true},
        EditCase{"AccentedLettersInsideTheWordMoveToo", "aaaa x" EACUTE "x" EACUTE "x" EACUTE "|", wrapAt10Utf8,
                 typeChars("x"), "aaaa\nx" EACUTE "x" EACUTE "x" EACUTE "x|", 2, true},
        EditCase{"WideCharacterEndingAtMarginStays", "aaaa " HAN HAN "|", wrapAt10Utf8, typeChars(HAN),
                 "aaaa " HAN HAN HAN "|", 1, false},
        EditCase{"WideCharacterPastMarginWraps", "aaaa " HAN HAN HAN "|", wrapAt10Utf8, typeChars(HAN),
                 "aaaa\n" HAN HAN HAN HAN "|", 2, true},
        EditCase{"InvalidBytesBelongToTheWord", "aaaa \xE9\xE9\xE9\xE9\xE9\xE9|", wrapAt10Utf8, key(0xE9),
                 "aaaa\n\xE9\xE9\xE9\xE9\xE9\xE9\xE9|", 2, true},
        EditCase{"ReplaceModeOverAccentedLetters", "aaaa " EACUTE EACUTE EACUTE EACUTE EACUTE EACUTE "|" EACUTE "z",
                 wrapAt10Utf8, typeChars(EACUTE, false),
                 "aaaa\n" EACUTE EACUTE EACUTE EACUTE EACUTE EACUTE EACUTE "|z", 2, true},
        // The same bytes in byte mode: one column each.
        EditCase{"ByteModeCountsBytes", "aaaa " EACUTE EACUTE EACUTE "|", wrapAt10, type("x"),
                 "aaaa\n" EACUTE EACUTE EACUTE "x|", 2, true}),
    [](const auto& info) { return std::string(info.param.name); });
#undef EACUTE
#undef HAN

INSTANTIATE_TEST_SUITE_P(
    Lines, Edits,
    ::testing::Values(
        EditCase{"EnterSplits", "ab|cd", {}, newLineInsert, "ab\n|cd", 2, true},
        EditCase{"EnterMarkerAtCursor", "ab|^cd", {}, newLineInsert, "ab\n|^cd", 2, true},
        EditCase{"EnterIndentsWithWordWrap", "ab|cd", wrapIndent4, newLineInsert, "ab\n    |cd", 2, true},
        EditCase{"EnterNoIndentWithoutWordWrap", "ab|cd", margin3, newLineInsert, "ab\n|cd", 2, true},
        EditCase{"ReplaceEnterGoesToNextLine", "ab|cd\nefghij", {}, newLineReplace, "abcd\n|efghij", 2, false},
        EditCase{"ReplaceEnterToLeftMargin", "ab|cd\nefghij", margin3, newLineReplace, "abcd\nefg|hij", 2, false},
        EditCase{"ReplaceEnterShortLine", "ab|cd\nx", margin3, newLineReplace, "abcd\nx|", 2, false},
        EditCase{"ReplaceEnterLastLineAppends", "ab|cd", {}, newLineReplace, "abcd\n|", 2, true},
        EditCase{"ReplaceEnterAtTextEnd", "abcd|", {}, newLineReplace, "abcd\n|", 2, true},
        EditCase{"DelJoinsLines", "ab|\ncd", {}, deleteChar, "ab|cd", 1, true},
        EditCase{"DelMarkerOnLFGoesToCursor", "ab|<CR>^<LF>x", {}, deleteChar, "ab|^x", 1, true},
        EditCase{"DelMarkerAfterLineEnd", "ab|\n^cd", {}, deleteChar, "ab|^cd", 1, true},
        EditCase{"DelLoneCR", "a|<CR>\nb", {}, deleteChar, "a|\nb", 1, false},
        EditCase{"DelMidLine", "a|bc", {}, deleteChar, "a|c", 1, false},
        EditCase{"DelFormsLineEnd", "ab<CR>|x<LF>cd", {}, deleteChar, "ab\n|cd", 2, true},
        EditCase{"DelJoinFormsLineEnd", "a<CR>|\n<LF>b", {}, deleteChar, "a\n|b", 2, true},
        EditCase{"BackspaceMidLine", "abc|d", {}, backspace, "ab|d", 1, false},
        EditCase{"BackspaceJoins", "l1\nl2\nl3\nl4\n|l5", {}, backspace, "l1\nl2\nl3\nl4|l5", 4, true},
        EditCase{"BackspaceAtTextStart", "|ab", {}, backspace, "|ab", 1, false},
        EditCase{"BackspaceFormsLineEnd", "ab<CR>x|<LF>cd", {}, backspace, "ab\n|cd", 2, true},
        EditCase{"BackspaceMarkerOnDeletedByte", "ab^c|d", {}, backspace, "ab|^d", 1, false},
        EditCase{"ShiftEndKeepsTheLineEnd", "ab|cd^ef\ngh", {}, deleteToLineEnd, "ab|^\ngh", 1, false},
        EditCase{"ShiftEndLastLine", "ab|cd", {}, deleteToLineEnd, "ab|", 1, false},
        EditCase{"ShiftEndPassesAPassingPair", "ab<CR>|x<LF>y\nz", {}, deleteToLineEnd, "ab<CR>|\nz", 1, false},
        EditCase{"ShiftDel", "ab\ncd|ef\ngh", {}, deleteLine, "ab\n|gh", 2, true},
        EditCase{"ShiftDelLastLineEmptiesIt", "ab\ncd|ef", {}, deleteLine, "ab\n|", 2, false},
        EditCase{"ShiftDelOnlyLine", "c|d", {}, deleteLine, "|", 1, false},
        EditCase{"ShiftIns", "l1\nl2|x\nl3", {}, openLine, "l1\n|\nl2x\nl3", 2, true},
        EditCase{"ShiftInsMarker", "l1\nl^2|x", {}, openLine, "l1\n|\nl^2x", 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the cursor column over a tab. The x goes to column 2 and leaves the cursor in 3 whether
// the tab behind it is kept (insert) or overwritten (replace).
TEST(Typing, ColumnsAndModified) {
  TextFixture f;
  f.load("ab|\tcd");
  typeInsert(f.ed, 'x');
  EXPECT_EQ(f.ed.text.cursorColumn, 3);
  EXPECT_TRUE(f.ed.active.modified);
  f.load("ab|\tcd");
  typeReplace(f.ed, 'x');  // the tab is gone: the rest of the line moves left on screen
  EXPECT_EQ(f.marked(), "abx|cd");
  EXPECT_EQ(f.ed.text.cursorColumn, 3);
  f.load("abc|");
  typeInsert(f.ed, kTab);
  EXPECT_EQ(f.ed.text.cursorColumn, 8);
  f.load("abc|");
  // Set after load, which puts the settings back to their defaults. Column 8 is then reached with
  // five blanks instead of one tab byte.
  f.ed.active.settings.useTabs = 0;
  typeInsert(f.ed, kTab);
  EXPECT_EQ(f.ed.text.cursorColumn, 8);
  EXPECT_EQ(f.marked(), "abc     |");
}

TEST(Typing, ReplaceTabChangesNothingWhenItOnlyWalks) {
  TextFixture f;
  f.load("|abcdefghij");
  typeReplace(f.ed, kTab);
  // Walking over eight letters to the stop is a cursor move, so the text must not count as
  // changed.
  EXPECT_FALSE(f.ed.active.modified);
  EXPECT_EQ(f.ed.text.cursorColumn, 8);
}

TEST(Typing, ToggleInsertMode) {
  TextFixture f;
  EXPECT_TRUE(f.ed.edit.insertMode);
  toggleInsertMode(f.ed);
  EXPECT_FALSE(f.ed.edit.insertMode);
  EXPECT_EQ(f.host.rowText(2).substr(7, 7), "REPLACE");
  toggleInsertMode(f.ed);
  EXPECT_TRUE(f.ed.edit.insertMode);
  // The trailing blank matters: "INSERT" is one letter shorter than "REPLACE", so the last E has
  // to be cleared from the status row.
  EXPECT_EQ(f.host.rowText(2).substr(7, 7), "INSERT ");
}

TEST(Deleting, DelBeforeEndMarkDoesNothing) {
  TextFixture f;
  f.load("ab|");
  deleteChar(f.ed);
  EXPECT_EQ(f.marked(), "ab|");
  // With no byte to delete the text must not be marked as changed. The Backspace below removes the
  // b and does set the flag.
  EXPECT_FALSE(f.ed.active.modified);
  backspace(f.ed);
  EXPECT_EQ(f.marked(), "a|");
  EXPECT_TRUE(f.ed.active.modified);
}

TEST(Deleting, ShiftEndKeepsOnly497Bytes) {
  TextFixture f;
  std::string longLine;
  // The letters repeat from a to z, so a kept part that started or ended in the wrong place would
  // show in the comparison.
  for (int i = 0; i < 600; ++i) longLine += static_cast<char>('a' + i % 26);
  f.load("x|" + longLine + "\nnext");
  deleteToLineEnd(f.ed);
  EXPECT_EQ(f.marked(), "x|\nnext");
  // All 600 bytes leave the text, but just the first 497 are held, so undelete brings back those
  // and the last 103 are lost.
  EXPECT_EQ(f.ed.edit.undeleteCount, 497);
  EXPECT_TRUE(f.ed.active.modified);
  EXPECT_EQ(undelete(f.ed), 2);
  EXPECT_EQ(f.marked(), "x|" + longLine.substr(0, 497) + "\nnext");
  EXPECT_EQ(f.soundness(), "");
  // A long line deleted whole keeps 497 bytes and its line end.
  f.load("|" + longLine + "\nnext");
  deleteLine(f.ed);
  // The line end is kept on top of the 497 bytes, 499 in all, so undelete can still restore a line
  // of its own.
  EXPECT_EQ(f.ed.edit.undeleteCount, 499);
  EXPECT_EQ(f.marked(), "|next");
}

TEST(Deleting, ShiftEndWithNothingToDelete) {
  TextFixture f;
  f.load("ab|\ncd");
  // A stale count, to show that a deletion of nothing still replaces what was held. The undelete
  // below then has nothing to insert, yet returns 2 as a successful one does.
  f.ed.edit.undeleteCount = 7;
  deleteToLineEnd(f.ed);
  EXPECT_EQ(f.ed.edit.undeleteCount, 0);
  EXPECT_TRUE(f.ed.active.modified);
  EXPECT_EQ(undelete(f.ed), 2);
  EXPECT_EQ(f.marked(), "ab|\ncd");
}

TEST(Undelete, RestoresADeletedLineAgainAndAgain) {
  TextFixture f;
  f.load("ab\ncd|ef\ngh");
  deleteLine(f.ed);
  // deleteLine holds the line from its start, with its line end, although the cursor stood in its
  // middle.
  EXPECT_EQ(std::string(f.ed.edit.deletedLine.begin(), f.ed.edit.deletedLine.begin() + f.ed.edit.undeleteCount),
            "cdef\r\n");
  EXPECT_EQ(undelete(f.ed), 2);
  EXPECT_EQ(f.marked(), "ab\n|cdef\ngh");
  EXPECT_EQ(f.ed.active.lineNumber, 2);
  // Undelete leaves the held text in place and the cursor before what it inserted, so a second
  // call puts another copy above the first.
  EXPECT_EQ(undelete(f.ed), 2);
  EXPECT_EQ(f.marked(), "ab\n|cdef\ncdef\ngh");
  EXPECT_EQ(f.soundness(), "");
  EXPECT_LE(f.ed.text.freeCount, gapSize(f.ed));
  // The last line, emptied, comes back without a line end.
  f.load("ab\ncd|ef");
  deleteLine(f.ed);
  // The last line was held without a line end, so it fills the emptied line again and adds none.
  EXPECT_EQ(undelete(f.ed), 2);
  EXPECT_EQ(f.marked(), "ab\n|cdef");
  // Marker at the cursor moves past the restored bytes.
  f.load("ab\n|^xy");
  // Writes the held text directly: one byte, k, which undelete inserts at the offset that cursor
  // and marker share. The cursor stays before it and the marker moves behind it.
  f.ed.edit.deletedLine[0] = 'k';
  f.ed.edit.undeleteCount = 1;
  undelete(f.ed);
  EXPECT_EQ(f.marked(), "ab\n|k^xy");
}

TEST(Undelete, HeldLFAfterACRFormsALineEnd) {
  TextFixture f;
  f.load("ab|<LF>xy\nz");
  deleteToLineEnd(f.ed);
  EXPECT_EQ(f.marked(), "ab|\nz");
  EXPECT_EQ(f.ed.edit.undeleteCount, 3);  // LF x y
  // Loading another text leaves the held bytes alone, so they can be put into this one.
  f.load("q<CR>|w");
  EXPECT_EQ(undelete(f.ed), 2);
  EXPECT_EQ(f.marked(), "q\n|xyw");
  EXPECT_EQ(f.ed.active.lineNumber, 2);
  EXPECT_EQ(f.soundness(), "");
}

TEST(OpenLine, CursorStaysOnItsLineNumber) {
  TextFixture f;
  std::string marked;
  for (int i = 1; i <= 9; ++i) marked += "line" + std::to_string(i) + (i == 7 ? "|\n" : "\n");
  f.load(marked, 6);
  openLine(f.ed);
  EXPECT_EQ(f.ed.active.lineNumber, 7);
  EXPECT_EQ(f.ed.active.cursorRow, 6);
  EXPECT_EQ(f.ed.text.cursorColumn, 0);
  EXPECT_TRUE(f.ed.active.modified);
  std::string expected = marked;
  // The old mark is removed before the search, and the new one goes in with the line end directly
  // before "line7".
  expected.erase(expected.find('|'), 1);
  expected.insert(expected.find("line7"), "|\n");
  EXPECT_EQ(f.marked(), expected);
  EXPECT_EQ(f.soundness(), "");
}

// The other window shows this same file buffer: its line must stay on its text.
TEST(OtherWindow, StaysOnItsTextLine) {
  struct Case {
    const char* name;
    const char* before;
    // The line number the other window holds before the edit; otherAfter is the number that same
    // text has afterwards.
    int other;
    std::function<void(Editor&)> op;
    int otherAfter;
  };
  auto deleteAndPutBack = [](Editor& ed) {
    deleteLine(ed);
    // Set again after the deletion, which may have changed it, so the expected 6 measures what the
    // undelete alone does.
    ed.windows.otherWindowLine = 5;
    undelete(ed);
  };
  // A line end put in or taken out above the other window's line shifts its number by one, and one
  // below it does not. On that line itself the commands differ: Enter splits it and its start
  // keeps number 2, while openLine pushes the whole line down to 3. A line end formed by a typed
  // CR or by word wrap counts like one from Enter.
  for (const Case& c : {
           Case{"enter above", "l1\nl|2\nl3\nl4\nl5", 4, newLineInsert, 5},
           Case{"enter on its line", "l1\nl|2\nl3", 2, newLineInsert, 2},
           Case{"enter below", "l1\nl2\nl|3", 2, newLineInsert, 2},
           Case{"open line above", "l1\nl|2\nl3", 3, openLine, 4},
           Case{"open line on its line", "l1\nl|2\nl3", 2, openLine, 3},
           Case{"open line below", "l1\nl2\nl|3", 2, openLine, 2},
           Case{"del join above", "l1\nl2|\nl3\nl4", 4, deleteChar, 3},
           Case{"del join below", "l1\nl2\nl3|\nl4", 2, deleteChar, 2},
           Case{"del in line", "l1\nl|2\nl3\nl4", 4, deleteChar, 4},
           Case{"backspace join above", "l1\nl2\n|l3\nl4", 4, backspace, 3},
           Case{"undelete a line above", "l1\n|l2\nl3\nl4", 5, deleteAndPutBack, 6},
           Case{"typed CR before LF", "l1\nl2|<LF>\nl3", 3, key(kCR), 4},
           Case{"wrap above", "aaaa bbbbbb|\nl2\nl3", 3,
                [](Editor& ed) {
                  wrapAt10(ed);
                  typeInsert(ed, 'b');
                },
                4},
       }) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    // Two windows on one buffer is the setting in which the other window's line has to follow; the
    // next test covers the settings in which it must not.
    f.ed.windows.windowMode = 1;
    f.ed.windows.windowHeight = 10;
    f.ed.windows.bufferCount = 1;
    f.load(c.before);
    f.ed.windows.otherWindowLine = c.other;
    c.op(f.ed);
    EXPECT_EQ(f.ed.windows.otherWindowLine, c.otherAfter);
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(OtherWindow, UntouchedWithOneWindowOrTwoBuffers) {
  for (auto [mode, buffers] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}) {
    TextFixture f;
    f.ed.windows.windowMode = mode;
    f.ed.windows.bufferCount = buffers;
    f.load("l1\nl|2\nl3\nl4");
    f.ed.windows.otherWindowLine = 4;
    newLineInsert(f.ed);
    openLine(f.ed);
    EXPECT_EQ(f.ed.windows.otherWindowLine, 4);
  }
}

// Each check is made before anything changes; the report is the memory message.
TEST(MemoryRefusals, ChecksAgainstFreeCount) {
  struct Case {
    const char* name;
    const char* before;
    int freeCount;
    std::function<void(Editor&)> op;
    const char* after;  // nullptr: unchanged
    bool refused;
  };
  // Fills the whole held line with z and sets how many bytes count, so the size of the undelete is
  // chosen exactly. The result must be 6 when the memory message is shown and 2 when the text went
  // in.
  auto withHeld = [](int n) {
    return [n](Editor& ed) {
      ed.edit.deletedLine.fill('z');
      ed.edit.undeleteCount = n;
      int result = undelete(ed);
      EXPECT_EQ(result, ed.status.messagePending ? 6 : 2);
    };
  };
  // The pairs sit on both sides of each limit: one byte needs 3 free, Enter 5, openLine 4, and an
  // undelete of n bytes n + 2, so 6 bytes fail at 7 and pass at 8. Commands made of several steps
  // keep those already done: blanks go in one by one, so from 5 free three fit (at 5, 4 and 3) and
  // the fourth is refused at 2. Enter in replace mode likewise has already moved to the line's end
  // when it is refused.
  for (const Case& c : {
           Case{"type at 2", "ab|^cd", 2, type("x"), nullptr, true},
           Case{"type at 3", "ab|^cd", 3, type("x"), "abx|^cd", false},
           Case{"enter at 4", "ab|^cd", 4, newLineInsert, nullptr, true},
           Case{"enter at 5", "ab|^cd", 5, newLineInsert, "ab\n|^cd", false},
           Case{"replace enter at 4 on the last line", "ab|cd", 4, newLineReplace, "abcd|", true},
           Case{"open line at 3", "ab|^cd", 3, openLine, nullptr, true},
           Case{"open line at 4", "ab|^cd", 4, openLine, "|\nab^cd", false},
           Case{"undelete 6 at 7", "ab|^cd", 7, withHeld(6), nullptr, true},
           Case{"undelete 6 at 8", "ab|^cd", 8, withHeld(6), "ab|zzzzzz^cd", false},
           Case{"tab spaces stop at the first refusal", "a|^", 5,
                [](Editor& ed) {
                  ed.active.settings.useTabs = 0;
                  typeInsert(ed, kTab);
                },
                "a   |^", true},
           Case{"tab past the last stop needs the line end", "abcdef|", 4,
                [](Editor& ed) {
                  // Needs a line end first, which 4 free bytes do not allow, so no step is done
                  // and the text stays as it was.
                  stops2and5(ed);
                  typeInsert(ed, kTab);
                },
                nullptr, true},
           Case{"tab past the last stop ends with a refused indent", "abcdef|", 6,
                [](Editor& ed) {
                  // The line end takes 2 of the 6 bytes. Two blanks of the indent fit at 4 and 3,
                  // the third is refused at 2, and the Tab ends there without trying to reach a
                  // stop.
                  stops2and5Indent3(ed);
                  typeInsert(ed, kTab);
                },
                "abcdef\n  |", true},
           Case{"replace tab on the last line ends with a refused indent", "abcdef|gh", 6,
                [](Editor& ed) {
                  // As in the case above, but the cursor first passes over "gh" to the end of the
                  // last line, where the new line is added.
                  stops2and5Indent3(ed);
                  typeReplace(ed, kTab);
                },
                "abcdefgh\n  |", true},
           Case{"indent stops at the first refusal", "ab|", 7,
                [](Editor& ed) {
                  // The line end leaves 5 of the 7 bytes, so three of the four blanks fit.
                  wrapIndent4(ed);
                  newLineInsert(ed);
                },
                "ab\n   |", true},
       }) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    f.host.machineBytes = 0;  // no more memory: the area keeps its size
    f.load(c.before);
    std::string before = f.marked();
    // Lowered by hand after loading. The gap itself is larger, so it is the check against
    // freeCount that refuses, not a real lack of room.
    f.ed.text.freeCount = c.freeCount;
    c.op(f.ed);
    EXPECT_EQ(f.marked(), c.after ? c.after : before);
    EXPECT_EQ(f.ed.status.messagePending, c.refused);
    // One beep even for commands of several steps: they must stop at the first refusal and not
    // report each blank that does not fit.
    EXPECT_EQ(f.host.beeps, c.refused ? 1 : 0);
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(MemoryRefusals, OpenLineSetsModifiedEvenWhenRefused) {
  TextFixture f;
  f.host.machineBytes = 0;  // no more memory: the area keeps its size
  f.load("ab|");
  f.ed.text.freeCount = 3;
  openLine(f.ed);
  // The flag is set although no byte changed, so modified alone does not prove that openLine did
  // its work.
  EXPECT_TRUE(f.ed.active.modified);
  EXPECT_EQ(f.marked(), "ab|");
}

// When the wrap cannot put its line end in, the blanks it took away come
// back: the text is as typed, the cursor after the typed letter.
TEST(MemoryRefusals, RefusedWrapPutsTheBlanksBack) {
  // The second text has two blank characters before the word, with the marker on the word's first
  // letter, so it tests both how many blanks come back and that the marker returns to its offset.
  for (const char* marked : {"aaaa bbbbbb|", "aaaa \t^bbbbbb|x"}) {
    SCOPED_TRACE(marked);
    TextFixture f;
    f.host.machineBytes = 0;  // no more memory: the area keeps its size
    f.load(marked);
    wrapAt10(f.ed);
    int32_t marker = f.ed.active.markerOffset;
    // Just enough to type the b, which leaves 2. Taking out the blanks raises this to 3 in the
    // first text and 4 in the second, still too few for a line end, so the wrap is refused after
    // it has begun.
    f.ed.text.freeCount = 3;
    typeInsert(f.ed, 'b');
    std::string expected = marked;
    // The typed letter goes in before the cursor mark and nothing else may differ from the loaded
    // text.
    expected.insert(expected.find('|'), "b");
    EXPECT_EQ(f.marked(), expected);
    EXPECT_EQ(f.ed.active.markerOffset, marker);
    // 3 less the typed byte: the blanks that came back use up again exactly what removing them had
    // freed.
    EXPECT_EQ(f.ed.text.freeCount, 2);
    EXPECT_EQ(f.ed.active.lineNumber, 1);
    EXPECT_TRUE(f.ed.status.messagePending);
    EXPECT_EQ(f.soundness(), "");
  }
}

}  // namespace zu::test
