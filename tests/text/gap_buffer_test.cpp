// Gap buffer contracts: layout invariants, line moves, scans, the column and
// tab stop rules, marker bookkeeping and the guarded insertions.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

#include "state/editor.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "text/text_change.h"
#include "text/undo.h"
#include "text/text_fixture.h"

namespace zu::test {

namespace {

// Builds a TabTable with stops at the given 0-based columns the way the tab
// stop list does: each column holds the next stop right of it, the columns
// after the last stop hold the first one.
void setTabStops(Editor& ed, const std::vector<int>& stops) {
  // The list must not be empty, since front() is read, and a stop must fit the uint8_t entries, so
  // below 256. With stops 5 and 20, entries 0 to 4 hold 5, entries 5 to 19 hold 20, and entries 20
  // to 255 hold 5 again.
  auto& table = ed.active.settings.tabTable;
  table.fill(0);
  // Column s - 1 is the last one whose next stop is s, so it gets the entry. A stop at column 0
  // has no column left of it and is skipped.
  for (int s : stops)
    if (s >= 1) table[static_cast<size_t>(s - 1)] = static_cast<uint8_t>(s);
  table[255] = static_cast<uint8_t>(stops.front());
  // Runs right to left so that an empty entry copies a neighbour that is already filled. Entry 255
  // therefore has to be set before the loop.
  for (int k = 254; k >= 0; --k)
    if (table[static_cast<size_t>(k)] == 0) table[static_cast<size_t>(k)] = table[static_cast<size_t>(k) + 1];
}

}  // namespace

TEST(GapBuffer, EmptyTextEdges) {
  TextFixture f;
  f.load("|");
  // With no line end ahead, a forward move reports 1 even when there is nothing to cross.
  EXPECT_EQ(moveLineForward(f.ed, 1), 1);
  EXPECT_EQ(f.marked(), "|");
  EXPECT_EQ(lineDown(f.ed), 1);
  EXPECT_EQ(isBlankLine(f.ed), 1);
  EXPECT_EQ(computeColumn(f.ed), 0);
  EXPECT_EQ(textLength(f.ed), 0);
  EXPECT_EQ(f.soundness(), "");
}

// One row of the table: a marked text, the move to run on it, and the marked text and result
// expected afterwards.
struct LineMoveCase {
  const char* name;
  const char* before;
  std::function<int(Editor&)> op;
  const char* after;
  // 1 when moveLineForward ran on the last line and met no line end, otherwise 0. Rows built with
  // back() have a fixed 0 here.
  int result;
  int lineDelta;  // the caller's lineNumber adjustment for the move
};

// Test listings show the case by name, not as raw bytes.
void PrintTo(const LineMoveCase& c, std::ostream* os) { *os << c.name; }

class LineMoves : public ::testing::TestWithParam<LineMoveCase> {};

TEST_P(LineMoves, MoveBytesAcrossTheGap) {
  const LineMoveCase& c = GetParam();
  TextFixture f;
  f.load(c.before);
  int32_t length = textLength(f.ed);
  EXPECT_EQ(c.op(f.ed), c.result);
  // The line moves leave lineNumber alone, so the test applies the adjustment itself. Without it
  // checkInvariants would report a lineNumber that disagrees with the cursor's line.
  f.ed.active.lineNumber += c.lineDelta;
  computeColumn(f.ed);
  EXPECT_EQ(f.marked(), c.after);
  EXPECT_EQ(textLength(f.ed), length);
  EXPECT_EQ(checkInvariants(f.ed), "");
}

auto fwd(int withLineEnd) {
  return [withLineEnd](Editor& ed) { return moveLineForward(ed, withLineEnd); };
}
// The lambda returns a constant 0 to fit the int signature of LineMoveCase::op, so the result
// column says nothing about backward moves.
auto back(int withLineEnd) {
  return [withLineEnd](Editor& ed) {
    moveLineBackward(ed, withLineEnd);
    return 0;
  };
}

// A line end is the CR LF pair. A lone CR or LF is an ordinary byte that the moves pass over,
// which is why BackwardLoneLFIsNoLineEnd runs on to the start of the text. Row names become part
// of the test names, so googletest needs them unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, LineMoves,
    ::testing::Values(
        LineMoveCase{"ForwardStopsBeforeLineEnd", "ab|cd\nef", fwd(0), "abcd|\nef", 0, 0},
        LineMoveCase{"ForwardTakesLineEnd", "ab|cd\nef", fwd(1), "abcd\n|ef", 0, 1},
        LineMoveCase{"ForwardAtLineEndWithout", "abcd|\nef", fwd(0), "abcd|\nef", 0, 0},
        LineMoveCase{"ForwardLastLineWithout", "ab|cd", fwd(0), "abcd|", 1, 0},
        LineMoveCase{"ForwardLastLineWith", "ab|cd", fwd(1), "abcd|", 1, 0},
        LineMoveCase{"ForwardOverLoneCR", "a|b<CR>c\nd", fwd(0), "ab<CR>c|\nd", 0, 0},
        LineMoveCase{"ForwardOverLoneLF", "a|b<LF>c\nd", fwd(1), "ab<LF>c\n|d", 0, 1},
        LineMoveCase{"ForwardCRBeforeLineEnd", "a|<CR>\nb", fwd(0), "a<CR>|\nb", 0, 0},
        LineMoveCase{"BackwardToLineStart", "ab\ncd|e", back(0), "ab\n|cde", 0, 0},
        LineMoveCase{"BackwardWithLineEnd", "ab\ncd|e", back(1), "ab|\ncde", 0, -1},
        LineMoveCase{"BackwardLoneLFIsNoLineEnd", "ab<LF>c|d", back(0), "|ab<LF>cd", 0, 0},
        LineMoveCase{"BackwardOverCRBeforeLineEnd", "x\na<CR>\nb|", back(1), "x\na<CR>|\nb", 0, -1},
        LineMoveCase{"BackwardLine1KeepsSentinel", "ab|c", back(1), "|abc", 0, 0},
        LineMoveCase{"BackwardAtLineStart", "ab\n|cd", back(0), "ab\n|cd", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Walking the whole text right and then left with the cursor moves reads
// the same bytes both ways and keeps the line count.
TEST(GapBuffer, TextReadsTheSameForwardsAndBackwards) {
  for (const char* marked : {"|", "|abc", "|ab\ncd\n", "|\n\n", "|a<CR>b<LF>c\n<CR>\n", "|\t x\n<LF><CR>"}) {
    SCOPED_TRACE(marked);
    TextFixture f;
    f.load(marked);
    std::string bytes = plainText(marked);
    std::string forward;
    while (byteAfterCursor(f.ed) != kEndMark) {
      unsigned b = byteAfterCursor(f.ed);
      // Has to be asked before moveRight, which crosses both bytes of a line end in one step. The
      // byte read above is then just the CR, and the LF is added by hand.
      bool lineEnd = lineEndAfterCursor(f.ed);
      forward += static_cast<char>(b);
      if (lineEnd) forward += '\n';
      ASSERT_EQ(moveRight(f.ed), 0);
      ASSERT_EQ(f.soundness(), "");
    }
    EXPECT_EQ(moveRight(f.ed), 1);
    EXPECT_EQ(forward, bytes);
    int32_t lineEnds = 0;
    // Writing the bound as i + 1 < size() keeps the empty text out of the loop, where size() - 1
    // would wrap around.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
      if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++lineEnds;
    EXPECT_EQ(f.ed.active.lineNumber, 1 + lineEnds);
    std::string backward;
    // After a successful moveLeft the crossed byte stands right after the cursor, so it goes to
    // the front of the string. For a line end that byte is the CR, and its LF belongs at index 1,
    // behind it.
    while (moveLeft(f.ed) == 0) {
      backward.insert(0, 1, static_cast<char>(byteAfterCursor(f.ed)));
      if (lineEndAfterCursor(f.ed)) backward.insert(1, 1, '\n');
      ASSERT_EQ(f.soundness(), "");
    }
    EXPECT_EQ(backward, bytes);
    EXPECT_EQ(f.ed.active.lineNumber, 1);
    EXPECT_EQ(f.text(), bytes);
  }
}

// Breaks one rule at a time and restores it before breaking the next, so that a message can be
// tied to the damage just done.
TEST(GapBuffer, CheckInvariantsNamesWhatIsBroken) {
  TextFixture f;
  f.load("ab\n|cd");
  EXPECT_EQ(checkInvariants(f.ed), "");
  f.ed.active.lineNumber = 1;
  EXPECT_NE(checkInvariants(f.ed).find("lineNumber"), std::string::npos);
  f.ed.active.lineNumber = 2;
  moveLeftOneByte(f.ed);  // between the CR and the LF
  EXPECT_NE(checkInvariants(f.ed).find("between"), std::string::npos);
  moveRightOneByte(f.ed);
  // gapEnd addresses the first byte after the cursor, here the 'c'. An end mark value inside the
  // text would end a forward scan too early.
  byteAt(f.ed, f.ed.text.gapEnd) = kEndMark;
  EXPECT_NE(checkInvariants(f.ed).find("end mark byte"), std::string::npos);
  byteAt(f.ed, f.ed.text.gapEnd) = 'c';
  // textBase addresses the sentinel, and the first text byte follows it at offset 1.
  byteAt(f.ed, f.ed.text.textBase) = 'x';
  EXPECT_NE(checkInvariants(f.ed).find("sentinel"), std::string::npos);
}

TEST(TabRule, FixedIntervalAndTable) {
  TextFixture f;
  for (auto [column, stop] : std::vector<std::pair<int, int>>{{0, 8}, {7, 8}, {8, 16}, {15, 16}, {300, 304}})
    EXPECT_EQ(nextFixedTabStop(f.ed, column), stop) << column;
  // Beyond the table, TabTable[0] is consulted; it is never above such a column.
  EXPECT_EQ(tableTabStop(f.ed, 256), 8);
  EXPECT_EQ(nextTabStop(f.ed, 256), 264);
  EXPECT_EQ(nextTabStop(f.ed, 250), 256);  // the table says 8 there: fixed interval

  f.ed.active.settings.tabInterval = 3;
  EXPECT_EQ(nextFixedTabStop(f.ed, 4), 6);

  setTabStops(f.ed, {5, 20});
  f.ed.active.settings.tabInterval = 8;
  EXPECT_EQ(nextTabStop(f.ed, 0), 5);
  EXPECT_EQ(nextTabStop(f.ed, 3), 5);
  EXPECT_EQ(nextTabStop(f.ed, 5), 20);
  EXPECT_EQ(tableTabStop(f.ed, 20), 5);
  EXPECT_EQ(nextTabStop(f.ed, 20), 24);  // past the last stop: fixed interval

  // Past column 1,073,741,824 a tab is one column: no line within the
  // block's 2,147,483,647 bytes counts columns past 32 bits through tabs.
  f.ed.active.settings.tabInterval = 100;
  EXPECT_EQ(nextTabStop(f.ed, 1073741799), 1073741800);
  EXPECT_EQ(nextTabStop(f.ed, 1073741824), 1073741825);
}

TEST(ComputeColumn, ExpandsTabsFromTheLineStart) {
  struct Case {
    const char* marked;
    int column;
  };
  // In "a\tb" the a ends at column 1, the tab reaches 8 and the b makes it 9. A lone CR or LF
  // takes one column and does not restart the count, so "xyz<LF>b" gives 5.
  for (const Case& c : {Case{"|", 0}, Case{"ab|", 2}, Case{"\t|", 8}, Case{"a\tb|", 9}, Case{"1234567\t|", 8},
                        Case{"12345678\t|", 16}, Case{"abc\n\tx|y", 9}, Case{"a<CR>b|", 3}, Case{"xyz<LF>b|", 5},
                        Case{"abc\n|", 0}}) {
    TextFixture f;
    f.load(c.marked);
    // An impossible value, so the second check shows that computeColumn stores its result as well
    // as returning it.
    f.ed.text.cursorColumn = -5;
    EXPECT_EQ(computeColumn(f.ed), c.column) << c.marked;
    EXPECT_EQ(f.ed.text.cursorColumn, c.column) << c.marked;
  }
}

TEST(MarkerBookkeeping, FollowsItsByte) {
  struct Case {
    const char* name;
    int markerFromCursor;  // markerOffset - cursor offset
    int at;                // change position - cursor offset
    int removed;
    int inserted;
    MarkerRule rule;
    int markerAfter;  // markerOffset - cursor offset (before the change)
  };
  constexpr MarkerRule kShift = MarkerRule::ShiftAtOrAfter;
  for (const Case& c : {
           Case{"insert at cursor moves it", 0, 0, 0, 1, kShift, 1},
           Case{"insert before marker", 3, 0, 0, 2, kShift, 5},
           Case{"insert after marker", -1, 0, 0, 1, kShift, -1},
           Case{"merge leaves a marker at the cursor", 0, 0, 0, 4, MarkerRule::ShiftAfter, 0},
           Case{"merge before marker", 2, 0, 0, 4, MarkerRule::ShiftAfter, 6},
           Case{"kept marker", 2, 0, 0, 4, MarkerRule::Keep, 2},
           Case{"backspace deletion", 0, -1, 1, 0, kShift, -1},
           Case{"delete after cursor leaves marker at cursor", 0, 0, 1, 0, kShift, 0},
           Case{"delete byte before marker", 1, 0, 1, 0, kShift, 0},
           Case{"delete far before marker", 5, 0, 2, 0, kShift, 3},
           Case{"marker on a deleted byte stays at cursor", 1, 0, 2, 0, kShift, 0},
           Case{"overtype keeps it", 0, 0, 1, 1, MarkerRule::Keep, 0},
       }) {
    TextFixture f;
    f.load("abc|defghi");
    int32_t cursor = cursorOffset(f.ed);
    f.ed.active.markerOffset = cursor + c.markerFromCursor;
    // Only the bookkeeping is looked at: the removed bytes handed over stand for any.
    const uint8_t removed[2] = {'x', 'x'};
    noteRemovedBytes(f.ed, removed, c.removed);
    applyTextChange(f.ed, {.at = cursor + c.at, .removed = c.removed, .inserted = c.inserted, .marker = c.rule});
    EXPECT_EQ(f.ed.active.markerOffset - cursor, c.markerAfter) << c.name;
    EXPECT_TRUE(f.ed.active.modified) << c.name;
  }
}

TEST(GuardedInsertion, NeedsMoreThanTwoFreeBytes) {
  for (bool before : {true, false}) {
    SCOPED_TRACE(before ? "before" : "after");
    TextFixture f;
    f.host.machineBytes = 0;  // no more memory: the area keeps its size
    f.load("ab|cd");
    f.ed.text.freeCount = 3;
    const int32_t at = cursorOffset(f.ed);
    EXPECT_TRUE(before ? insertBeforeCursor(f.ed, 'x') : insertAfterCursor(f.ed, 'x'));
    applyTextChange(f.ed, {.at = at, .inserted = 1});
    EXPECT_EQ(f.marked(), before ? "abx|cd" : "ab|xcd");
    EXPECT_EQ(f.ed.text.freeCount, 2);
    EXPECT_FALSE(f.ed.status.messagePending);
    EXPECT_FALSE(before ? insertBeforeCursor(f.ed, 'y') : insertAfterCursor(f.ed, 'y'));
    EXPECT_EQ(f.marked(), before ? "abx|cd" : "ab|xcd");
    EXPECT_EQ(f.ed.text.freeCount, 2);
    // The refusal is the caller's to report: the text shows nothing itself.
    EXPECT_FALSE(f.ed.status.messagePending);
    EXPECT_EQ(f.host.beeps, 0);
  }
}

// A count left stale by some other path can never let an insertion write
// past the gap.
TEST(GuardedInsertion, StaleCountCannotOverrunTheGap) {
  TextFixture f(20000);
  f.host.machineBytes = 0;  // no more memory: the area keeps its size
  int32_t room = gapSize(f.ed);
  f.setText(std::string(static_cast<size_t>(room - 2), 'x'));
  EXPECT_EQ(gapSize(f.ed), 2);
  f.ed.text.freeCount = 1000;
  EXPECT_FALSE(insertBeforeCursor(f.ed, 'y'));
  EXPECT_EQ(gapSize(f.ed), 2);
  EXPECT_EQ(checkInvariants(f.ed), "");
}

TEST(Scans, IsBlankLine) {
  struct Case {
    const char* marked;
    int blank;
  };
  // Both sides of the cursor are examined, as " x| " shows. Spaces and tabs are blank, but a lone
  // CR or LF is content and makes the line non-blank.
  for (const Case& c : {Case{"|", 1}, Case{"  |\t\nx", 1}, Case{"a\n |  \nb", 1}, Case{" x| ", 0}, Case{"| x", 0},
                        Case{"a\n|", 1}, Case{"<CR> |", 0}, Case{" | <LF>", 0}}) {
    TextFixture f;
    f.load(c.marked);
    EXPECT_EQ(isBlankLine(f.ed), c.blank) << c.marked;
  }
}

TEST(Scans, LastNonBlankBefore) {
  TextFixture f;
  f.load("ab.\t\n  |x");
  // The scan crosses line ends: it passes the two spaces, the CR LF and the tab before it meets
  // the dot.
  EXPECT_EQ(lastNonBlankBefore(f.ed, f.ed.text.gapStart), '.');
  // From a position after the gap, the bytes after the cursor come first.
  f.load("ab|c d  \ne");
  // The given position itself is not examined. The bytes at gapEnd are "c d  ", so offset 5 looks
  // back over two spaces to the d, offset 1 finds the c, and offset 0 has to jump the gap to the
  // b.
  EXPECT_EQ(lastNonBlankBefore(f.ed, f.ed.text.gapEnd + 5), 'd');
  EXPECT_EQ(lastNonBlankBefore(f.ed, f.ed.text.gapEnd + 1), 'c');
  EXPECT_EQ(lastNonBlankBefore(f.ed, f.ed.text.gapEnd), 'b');
  // Nothing above 0x20 before: the scan ends on the sentinel's CR.
  f.load(" \t\n |x");
  EXPECT_EQ(lastNonBlankBefore(f.ed, f.ed.text.gapStart), kCR);
  f.load("|");
  EXPECT_EQ(lastNonBlankBefore(f.ed, f.ed.text.gapStart), kCR);
}

TEST(LineDown, AimsAtDesiredColumn) {
  struct Case {
    const char* before;
    int desired;
    const char* after;
    int result;
  };
  for (const Case& c : {
           Case{"abc|defgh\n0123456789", 3, "abcdefgh\n012|3456789", 0},
           Case{"abcdefgh|\nab\nxyz", 8, "abcdefgh\nab|\nxyz", 0},  // shorter line: its end
           Case{"abcdefghij|\nab\tcd", 5, "abcdefghij\nab|\tcd", 0},  // a tab spans the column
           Case{"abcdefghij|\nab\tcd", 8, "abcdefghij\nab\t|cd", 0},  // the tab ends on it
           Case{"ab|cd\n", 2, "abcd\n|", 0},                           // onto the empty last line
           Case{"ab\ncd|ef", 4, "ab\ncd|ef", 1},                       // last line: no move
       }) {
    TextFixture f;
    f.load(c.before);
    // Set after load, which makes desiredColumn equal to the cursor's column.
    f.ed.active.desiredColumn = c.desired;
    int32_t line = f.ed.active.lineNumber;
    EXPECT_EQ(lineDown(f.ed), c.result) << c.before;
    EXPECT_EQ(f.marked(), c.after);
    EXPECT_EQ(f.ed.active.lineNumber, line + (c.result == 0 ? 1 : 0));
    // The wanted column survives a shorter line: in the second case the cursor stops at column 2
    // of "ab", yet 8 stays stored for the next line. The keep flag stops the end of the turn from
    // overwriting it.
    EXPECT_EQ(f.ed.active.desiredColumn, c.desired);
    EXPECT_TRUE(f.ed.text.keepDesiredColumn);
    EXPECT_EQ(f.soundness(), "") << c.before;
  }
}

TEST(LineDown, CursorRowStopsAboveTheLastWindowRow) {
  TextFixture f;
  std::string many;
  for (int i = 0; i < 40; ++i) many += "line\n";
  f.load("|" + many);
  for (int i = 1; i < 30; ++i) {
    ASSERT_EQ(lineDown(f.ed), 0);
    // The row climbs with the line up to 20 and then stays there, while lineNumber goes on
    // counting.
    EXPECT_EQ(f.ed.active.cursorRow, std::min(i, 20));
    EXPECT_EQ(f.ed.active.lineNumber, 1 + i);
  }
  f.load(many + "|x");
  f.ed.active.cursorRow = -1;  // as pageDown leaves it before its last step
  // On the last line lineDown reports 1 and the cursor does not move, yet the row still goes from
  // -1 to 0.
  EXPECT_EQ(lineDown(f.ed), 1);
  EXPECT_EQ(f.ed.active.cursorRow, 0);
}

TEST(LocateLines, TopAndBottomOfTheWindow) {
  TextFixture f;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "L" + std::to_string(i) + "\n";
  // Splices the cursor mark into the tenth line, which is shown on row 5; the 3 is the length of
  // "L10".
  f.load(text.substr(0, text.find("L10")) + "L1|0" + text.substr(text.find("L10") + 3), 5);
  // Reads straight on without skipping the gap, so it must not be used on the line that holds the
  // cursor. The checks for L10 compare offsets instead.
  auto lineAt = [&f](HugePtr p) {
    std::string s;
    for (; byteAt(f.ed, p) != kCR; ++p) s += static_cast<char>(byteAt(f.ed, p));
    return s;
  };
  f.ed.render.drawRow = 5;
  locateTopLine(f.ed);
  EXPECT_EQ(f.ed.render.drawRow, 0);
  EXPECT_EQ(lineAt(f.ed.render.drawLine), "L5");
  f.ed.render.drawRow = 0;
  locateTopLine(f.ed);
  // Nine lines of four bytes, "L1" to "L9" with their line ends, make 36, and the text starts one
  // byte after textBase.
  EXPECT_EQ(f.ed.render.drawLine - f.ed.text.textBase, 37);  // the start of L10, the cursor line
  f.ed.render.drawRow = 25;  // more rows than lines above: stops at line 1
  locateTopLine(f.ed);
  EXPECT_EQ(lineAt(f.ed.render.drawLine), "L1");

  EXPECT_EQ(locateBottomLine(f.ed), 0);  // row 21 shows line 10 + 16
  EXPECT_EQ(f.ed.render.drawRow, 21);
  EXPECT_EQ(lineAt(f.ed.render.drawLine), "L26");

  // With the cursor line already on row 21 there is nothing to descend, so the result is the start
  // of the cursor line.
  f.ed.active.cursorRow = 21;
  EXPECT_EQ(locateBottomLine(f.ed), 0);
  EXPECT_EQ(f.ed.render.drawRow, 21);
  EXPECT_EQ(f.ed.render.drawLine - f.ed.text.textBase, 37);

  // The empty line after a final line end may sit on the last row.
  f.load(text.substr(0, text.find("L10")) + "|" + text.substr(text.find("L10")), 0);
  // Lines 10..30 fill rows 0..20, the empty line 31 row 21.
  EXPECT_EQ(locateBottomLine(f.ed), 0);
  EXPECT_EQ(f.ed.render.drawLine, f.ed.text.textEnd);
  // Fewer lines below the cursor than rows: the end mark comes first.
  f.load(text.substr(0, text.find("L25")) + "|" + text.substr(text.find("L25")), 0);
  EXPECT_EQ(locateBottomLine(f.ed), 1);
}

TEST(HugeMove, OverlapsBothWays) {
  TextFixture f;
  HugePtr p = f.ed.textAreaStart + 100;
  for (int i = 0; i < 10; ++i) byteAt(f.ed, p + i) = static_cast<uint8_t>('0' + i);
  // The source comes first, then the destination. With the target 3 bytes higher, copying upwards
  // from the first byte would overwrite '3' before it was read; the move back down has the
  // opposite hazard.
  hugeMove(f.ed, p, p + 3, 10);
  std::string up;
  for (int i = 0; i < 13; ++i) up += static_cast<char>(byteAt(f.ed, p + i));
  EXPECT_EQ(up.substr(3), "0123456789");
  hugeMove(f.ed, p + 3, p, 10);
  std::string down;
  for (int i = 0; i < 10; ++i) down += static_cast<char>(byteAt(f.ed, p + i));
  EXPECT_EQ(down, "0123456789");
  // A count of zero must copy nothing, otherwise the '1' would have become '0'.
  hugeMove(f.ed, p, p + 1, 0);
  EXPECT_EQ(byteAt(f.ed, p + 1), '1');
}

}  // namespace zu::test
