// Cursor movement commands: the moves over bytes, words, lines and pages,
// with the window row and desiredColumn rules they keep.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>

#include "state/editor.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "text/text_fixture.h"
#include "text/positions.h"

namespace zu::test {

namespace {

// n lines "line1" .. "lineN" joined by line ends, with a final one when
// `finalLineEnd`.
std::string numberedLines(int n, bool finalLineEnd = true) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    s += "line" + std::to_string(i);
    if (i < n || finalLineEnd) s += "\n";
  }
  return s;
}

// The marked form of numberedLines with the cursor at column `column` of line `line`.
std::string atLine(int n, int line, int column = 0, bool finalLineEnd = true) {
  std::string s = numberedLines(n, finalLineEnd);
  size_t start = 0;
  for (int i = 1; i < line; ++i) start = s.find('\n', start) + 1;
  // A column beyond the line's own text would put the mark into a later line, so callers stay
  // within the letters of "lineN".
  return s.insert(start + static_cast<size_t>(column), "|");
}

}  // namespace

// One row of the move table. In the marked texts '|' is the cursor, "\n" a CR LF line end, and
// <CR> or <LF> a lone byte that ends no line.
struct MoveCase {
  const char* name;
  const char* before;
  int row;  // cursorRow before
  // Moves with a void result are wrapped by none() to fit this signature.
  std::function<int(Editor&)> op;
  const char* after;
  // In the table moveLeft and moveRight give 1 when the end of the text stops them and 0 when they
  // move; toTextEnd gives 2.
  int result;
  int rowAfter;
};

// Test listings show the case by name, not as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class CursorMoves : public ::testing::TestWithParam<MoveCase> {};

// Runs one table row on a new TextFixture, so no case sees state from another. Besides the landing
// place it checks that a move is no edit: the same text, and modified still false.
TEST_P(CursorMoves, LandWhereExpected) {
  const MoveCase& c = GetParam();
  TextFixture f;
  f.load(c.before, c.row);
  // Taken before the move, to compare with the text afterwards.
  std::string text = f.text();
  EXPECT_EQ(c.op(f.ed), c.result);
  EXPECT_EQ(f.marked(), c.after);
  EXPECT_EQ(f.ed.active.cursorRow, c.rowAfter);
  EXPECT_EQ(f.text(), text);
  EXPECT_FALSE(f.ed.active.modified);
  EXPECT_EQ(f.soundness(), "");
}

// Turns a void command into one that returns 0. For the cases that use it, the expected result 0
// therefore says nothing about the move itself.
auto none(void (*op)(Editor&)) {
  return [op](Editor& ed) {
    op(ed);
    return 0;
  };
}

// The window shows rows 0 to 20. Crossing a line end changes the row by one unless the cursor is
// already at the edge: moveLeft from row 1 gives row 0, but from row 0 the text scrolls and the
// row stays 0; moveRight on row 20 stays on 20 in the same way. The last argument names the cases,
// and GoogleTest needs those names to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorMoves,
    ::testing::Values(
        MoveCase{"LeftAtTextStart", "|ab", 0, moveLeft, "|ab", 1, 0},
        MoveCase{"LeftInLine", "ab|c", 0, moveLeft, "a|bc", 0, 0},
        MoveCase{"LeftOverLineEndOnTopRowScrolls", "ab\n|cd", 0, moveLeft, "ab|\ncd", 0, 0},
        MoveCase{"LeftOverLineEnd", "ab\n|cd", 1, moveLeft, "ab|\ncd", 0, 0},
        MoveCase{"LeftOverLoneCR", "a<CR>|b", 0, moveLeft, "a|<CR>b", 0, 0},
        MoveCase{"LeftOverLoneLF", "a<LF>|b", 0, moveLeft, "a|<LF>b", 0, 0},
        MoveCase{"RightAtTextEnd", "ab|", 0, moveRight, "ab|", 1, 0},
        MoveCase{"RightOverLineEnd", "ab|\ncd", 0, moveRight, "ab\n|cd", 0, 1},
        MoveCase{"RightOverLineEndOnRow20Scrolls", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\nab|\ncd", 20,
                 moveRight, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\nab\n|cd", 0, 20},
        MoveCase{"RightOverLoneCR", "a|<CR>b", 0, moveRight, "a<CR>|b", 0, 0},
        MoveCase{"RightOverCRThenLineEnd", "a|<CR>\nb", 0, moveRight, "a<CR>|\nb", 0, 0},
        MoveCase{"WordLeftFromMidWord", "foo ba|r", 0, none(wordLeft), "foo |bar", 0, 0},
        MoveCase{"WordLeftFromWordStart", "foo |bar", 0, none(wordLeft), "|foo bar", 0, 0},
        MoveCase{"WordLeftOverBlanksAndLines", "one\n  \t\n  |two", 2, none(wordLeft), "|one\n  \t\n  two", 0, 0},
        MoveCase{"WordLeftOnlyBlanksBefore", "  \n \t|x", 1, none(wordLeft), "|  \n \tx", 0, 0},
        MoveCase{"WordLeftInFirstWord", "ab|c", 0, none(wordLeft), "|abc", 0, 0},
        MoveCase{"WordRightToNextWord", "f|oo  bar", 0, none(wordRight), "foo  |bar", 0, 0},
        MoveCase{"WordRightInLastWord", "foo b|ar", 0, none(wordRight), "foo bar|", 0, 0},
        MoveCase{"WordRightAcrossBlankLines", "fo|o\n\n  \n  bar", 0, none(wordRight), "foo\n\n  \n  |bar", 0, 3},
        MoveCase{"WordRightTrailingBlanks", "fo|o  ", 0, none(wordRight), "foo  |", 0, 0},
        MoveCase{"WordRightLoneLFIsInWord", "a|b<LF>c d", 0, none(wordRight), "ab<LF>c |d", 0, 0},
        MoveCase{"LineStart", "ab\nc\td|e", 1, none(toLineStart), "ab\n|c\tde", 0, 1},
        MoveCase{"LineEnd", "ab\nc|\tde\nf", 1, none(toLineEnd), "ab\nc\tde|\nf", 0, 1},
        MoveCase{"LineEndOnLastLine", "ab\nc|de", 1, none(toLineEnd), "ab\ncde|", 0, 1},
        MoveCase{"TextStart", "ab\ncd\ne|f", 2, none(toTextStart), "|ab\ncd\nef", 0, 0},
        MoveCase{"TextStartEmpty", "|", 0, none(toTextStart), "|", 0, 0},
        MoveCase{"TextEndAfterLineEnd", "a|b\ncd\n", 0, toTextEnd, "ab\ncd\n|", 2, 2},
        MoveCase{"TextEndNoLineEnd", "|ab\ncd", 0, toTextEnd, "ab\ncd|", 2, 1},
        MoveCase{"TextEndOverLoneBytes", "|a<CR>b\n<LF>c<CR>", 0, toTextEnd, "a<CR>b\n<LF>c<CR>|", 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CursorMoves, WordMovesKeepTheLineNumber) {
  TextFixture f;
  f.load("|one two\n\nthree\n  four");
  std::vector<int32_t> lines;
  for (int i = 0; i < 4; ++i) {
    wordRight(f.ed);
    lines.push_back(f.ed.active.lineNumber);
    ASSERT_EQ(f.soundness(), "");
  }
  EXPECT_EQ(lines, (std::vector<int32_t>{1, 3, 4, 4}));
  EXPECT_EQ(f.marked(), "one two\n\nthree\n  four|");
  // Four moves back stop at "four", "three", "two" and "one", which is the start of the text.
  for (int i = 0; i < 4; ++i) wordLeft(f.ed);
  EXPECT_EQ(f.marked(), "|one two\n\nthree\n  four");
  EXPECT_EQ(f.soundness(), "");
}

TEST(VerticalMoves, DesiredColumnSurvivesARunOfUpsAndDowns) {
  TextFixture f;
  f.load("0123456|789\nab\n0123456789\nx\ty\n0123456789");
  // Ends the turn so that the loaded cursor's column, 7, becomes the target of the vertical moves
  // that follow.
  f.endTurn();
  EXPECT_EQ(f.ed.active.desiredColumn, 7);
  // "ab" is too short for column 7, so the cursor stops at its end, column 2. The target must stay
  // 7, or the next lineDown would land in column 2 of the third line.
  lineDown(f.ed);
  f.endTurn();
  EXPECT_EQ(f.marked(), "0123456789\nab|\n0123456789\nx\ty\n0123456789");
  lineDown(f.ed);
  f.endTurn();
  EXPECT_EQ(f.marked(), "0123456789\nab\n0123456|789\nx\ty\n0123456789");
  lineDown(f.ed);  // the tab spans column 7: the cursor stays before it
  f.endTurn();
  EXPECT_EQ(f.marked(), "0123456789\nab\n0123456789\nx|\ty\n0123456789");
  // The x fills column 0 and the tab columns 1 to 7, so the target falls inside the tab and the
  // cursor rests in front of it, in column 1.
  EXPECT_EQ(f.ed.text.cursorColumn, 1);
  lineUp(f.ed);
  f.endTurn();
  EXPECT_EQ(f.marked(), "0123456789\nab\n0123456|789\nx\ty\n0123456789");
  EXPECT_EQ(f.ed.active.lineNumber, 3);
  EXPECT_EQ(f.ed.active.cursorRow, 2);
  // A horizontal move makes the new column the target.
  moveLeft(f.ed);
  // The left move went from column 7 to 6, and the end of this turn makes 6 the target. The two
  // lineUps below share one turn and still pass through the short "ab" back to column 6.
  f.endTurn();
  lineUp(f.ed);
  lineUp(f.ed);
  f.endTurn();
  EXPECT_EQ(f.marked(), "012345|6789\nab\n0123456789\nx\ty\n0123456789");
  EXPECT_EQ(f.soundness(), "");
}

TEST(VerticalMoves, LineUpOnLineOneOnlyKeepsTheColumn) {
  TextFixture f;
  f.load("ab|c\nd");
  lineUp(f.ed);
  // The flag is set even though there is no line above to move to, so a lineUp that goes nowhere
  // still counts as part of a vertical run.
  EXPECT_TRUE(f.ed.text.keepDesiredColumn);
  EXPECT_EQ(f.marked(), "ab|c\nd");
}

TEST(VerticalMoves, GoToColumn) {
  struct Case {
    const char* before;
    int column;
    const char* after;
    int cursorColumn;
  };
  // Columns outside the line are clamped: -4 gives the line start, 9 on "ab" its end, column 2. A
  // column inside a tab rounds down: in "a\tb" the tab reaches from 1 to 8, so 5 gives 1, and 8
  // lands behind the tab. The leading "x\n" makes the line start differ from the text start.
  for (const Case& c : {Case{"x\n|abcdef", 3, "x\nabc|def", 3}, Case{"x\n|abc", 0, "x\n|abc", 0},
                        Case{"x\n|abc", -4, "x\n|abc", 0}, Case{"x\n|ab\n", 9, "x\nab|\n", 2},
                        Case{"x\n|a\tb", 5, "x\na|\tb", 1}, Case{"x\n|a\tb", 8, "x\na\t|b", 8},
                        Case{"x\n|ab", 9, "x\nab|", 2}}) {
    TextFixture f;
    f.load(c.before);
    goToColumn(f.ed, c.column);
    EXPECT_EQ(f.marked(), c.after) << c.before;
    EXPECT_EQ(f.ed.text.cursorColumn, c.cursorColumn) << c.before;
  }
}

TEST(PageMoves, PageUpNumbers) {
  struct Case {
    int line, row, column;
    int lineAfter, rowAfter;
  };
  for (const Case& c : {Case{10, 9, 2, 1, 0}, Case{10, 3, 2, 1, 0}, Case{40, 10, 3, 23, 10}, Case{18, 17, 1, 1, 0},
                        Case{19, 17, 1, 2, 1}, Case{1, 0, 2, 1, 0}, Case{40, 20, 0, 23, 20}, Case{40, 0, 0, 23, 0}}) {
    SCOPED_TRACE(std::to_string(c.line) + " row " + std::to_string(c.row));
    TextFixture f;
    f.load(atLine(60, c.line, c.column), c.row);
    pageUp(f.ed);
    EXPECT_TRUE(f.ed.text.keepDesiredColumn);
    EXPECT_EQ(f.ed.active.lineNumber, c.lineAfter);
    EXPECT_EQ(f.ed.active.cursorRow, c.rowAfter);
    EXPECT_EQ(f.marked(), atLine(60, c.lineAfter, c.column));
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(PageMoves, PageDownNumbers) {
  struct Case {
    const char* name;
    int lines;
    bool finalLineEnd;
    int line, row, column;
    int lineAfter, rowAfter;
    int columnAfter;  // -1: end of the text
  };
  for (const Case& c : {
           Case{"a full page", 60, true, 1, 0, 2, 18, 0, 2},
           Case{"keeps its row", 60, true, 10, 5, 3, 27, 5, 3},
           Case{"on row 20", 60, true, 10, 20, 3, 27, 20, 3},
           Case{"text ends within the count", 20, false, 10, 5, 3, 20, 5, -1},
           Case{"on the last line", 20, false, 20, 7, 1, 20, 7, -1},
           Case{"count ends on the last line", 17, false, 1, 4, 2, 17, 3, 2},
           Case{"count ends on the last line at row 0", 17, false, 1, 0, 2, 17, 0, 2},
       }) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    f.load(atLine(c.lines, c.line, c.column, c.finalLineEnd), c.row);
    pageDown(f.ed);
    f.endTurn();
    EXPECT_EQ(f.ed.active.lineNumber, c.lineAfter);
    EXPECT_EQ(f.ed.active.cursorRow, c.rowAfter);
    if (c.columnAfter < 0)
      EXPECT_EQ(f.marked(), numberedLines(c.lines, c.finalLineEnd) + "|");
    else
      EXPECT_EQ(f.marked(), atLine(c.lines, c.lineAfter, c.columnAfter, c.finalLineEnd));
    // The target column survives the turn even where the cursor ended up at the end of the text,
    // in another column.
    EXPECT_EQ(f.ed.active.desiredColumn, c.column);
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(PageMoves, SmallWindowPages) {
  TextFixture f;
  f.ed.windows.windowHeight = 9;
  f.load(atLine(60, 30, 1), 4);
  pageUp(f.ed);  // 7 lines
  EXPECT_EQ(f.ed.active.lineNumber, 23);
  EXPECT_EQ(f.ed.active.cursorRow, 4);
  pageDown(f.ed);
  EXPECT_EQ(f.ed.active.lineNumber, 30);
  EXPECT_EQ(f.ed.active.cursorRow, 4);
  EXPECT_EQ(f.soundness(), "");
}

TEST(TextEnds, TextEndPutsTheEndMidWindow) {
  // The last line goes to row 11 when enough lines lie above it, else to row lines - 1: 30 lines
  // give row 11, but 5 lines give row 4.
  for (auto [lines, row] : std::vector<std::pair<int, int>>{{30, 11}, {5, 4}, {11, 10}, {12, 11}}) {
    TextFixture f;
    f.load("|" + numberedLines(lines, false));
    EXPECT_EQ(toTextEnd(f.ed), 2);
    EXPECT_EQ(f.ed.active.lineNumber, lines);
    EXPECT_EQ(f.ed.active.cursorRow, row) << lines;
    EXPECT_EQ(f.soundness(), "");
    toTextStart(f.ed);
    EXPECT_EQ(f.marked(), "|" + numberedLines(lines, false));
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(TextEnds, LongRestShowsWaitAndRestoresTheTitle) {
  TextFixture f;
  std::string big;
  while (big.size() < 60000) big += "some text on a line\n";
  f.load("|" + big);
  toTextEnd(f.ed);
  EXPECT_EQ(f.marked(), big + "|");
  EXPECT_EQ(f.soundness(), "");
  // This looks at the title row after the command has returned, when no "WAIT" may be left in it.
  EXPECT_EQ(f.host.rowText(0).find("WAIT"), std::string::npos);
}

TEST(Scrolling, TextUpAndDown) {
  struct Case {
    const char* name;
    bool up;
    int line, row;
    int lineAfter, rowAfter;
  };
  for (const Case& c : {
           Case{"up: row rises", true, 10, 5, 10, 4},
           Case{"up at row 0: next line, row 0", true, 10, 0, 11, 0},
           Case{"up on the last line at row 0", true, 30, 0, 30, 0},
           Case{"down: row falls", false, 10, 5, 10, 6},
           Case{"down with line 1 on top", false, 10, 9, 10, 9},
           Case{"down on the lowest row", false, 30, 20, 29, 20},
       }) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    f.load(atLine(30, c.line, 2, false), c.row);
    if (c.up)
      scrollTextUp(f.ed);
    else
      scrollTextDown(f.ed);
    EXPECT_EQ(f.ed.active.lineNumber, c.lineAfter);
    EXPECT_EQ(f.ed.active.cursorRow, c.rowAfter);
    EXPECT_EQ(f.marked(), atLine(30, c.lineAfter, 2, false));
    EXPECT_EQ(f.soundness(), "");
  }
}

}  // namespace zu::test
