// Emptying the active file buffer and keeping the cursor's window row legal.
#include <gtest/gtest.h>

#include "screen/windows.h"
#include "support/editor_fixture.h"
#include "text/gap_buffer.h"
#include "text/file_buffers.h"

namespace zu::test {

// Each field expected to be reset first gets a value other than its default, so a reset that is
// skipped shows up. The fields that must survive are given marked values too.
TEST(ClearFileBuffer, EmptiesTheTextAndResetsPositionAndSettings) {
  EditorFixture f;
  f.setText("some\r\ntext");
  // A reference, as is s below, so the checks after the call read the live state and not a copy.
  FileBufferState& a = f.ed.active;
  a.lineNumber = 2;
  a.markerOffset = 7;
  a.cursorRow = 1;
  a.viewLeft = 10;
  a.lastLineNumber = 9;
  a.modified = true;
  a.name[0] = 'n';
  Settings& s = a.settings;
  s.tabInterval = 4;
  s.useTabs = 0;
  s.caseSensitive = 1;
  s.leftMargin = 5;
  s.rightMargin = 70;
  s.paragraphIndent = 3;
  s.wordWrap = 1;
  f.ed.text.cursorColumn = 3;

  clearFileBuffer(f.ed);
  const GapBuffer& t = f.ed.text;
  EXPECT_EQ(f.text(), "");
  // CR and LF in front of the text form the sentinel line end, so the first line also has a line
  // end before it. The text itself starts at textBase + 1.
  EXPECT_EQ(f.ed.memory[(t.textBase - 1).at], kCR);
  EXPECT_EQ(f.ed.memory[t.textBase.at], kLF);
  EXPECT_EQ(t.gapStart, t.textBase + 1);
  // With no text on either side of the cursor, the gap reaches from behind the sentinel right up
  // to the end mark.
  EXPECT_EQ(t.gapEnd, t.textEnd);
  EXPECT_EQ(f.ed.memory[t.textEnd.at], kEndMark);
  EXPECT_EQ(checkInvariants(f.ed), "");
  EXPECT_EQ(a.lineNumber, 1);
  EXPECT_EQ(a.markerOffset, 1);
  EXPECT_EQ(a.cursorRow, 0);
  EXPECT_EQ(t.cursorColumn, 0);
  EXPECT_EQ(s.tabInterval, 8);
  EXPECT_EQ(s.useTabs, 1);
  EXPECT_EQ(s.caseSensitive, 0);
  EXPECT_EQ(s.leftMargin, 0);
  EXPECT_EQ(s.rightMargin, 64);
  EXPECT_EQ(s.paragraphIndent, 0);
  EXPECT_EQ(s.wordWrap, 0);
  // The table is indexed by column and gives the next stop to the right, so column 8, itself a
  // stop, leads to 16.
  EXPECT_EQ(s.tabTable[0], 8);
  EXPECT_EQ(s.tabTable[8], 16);
  // Left as they were: the name, modified, the view and the last-update memory.
  EXPECT_EQ(a.name[0], 'n');
  EXPECT_TRUE(a.modified);
  EXPECT_EQ(a.viewLeft, 10);
  EXPECT_EQ(a.lastLineNumber, 9);
}

TEST(ClampCursorRow, KeepsTheRowInsideTheWindowAndBelowLineOne) {
  struct Case { int height; int32_t row; int32_t line; int32_t clamped; };
  const Case cases[] = {
      {22, 21, 50, 20}, {22, 20, 50, 20}, {10, 15, 50, 8}, {11, 9, 50, 9},
      {22, -3, 50, 0},  {22, 5, 3, 2},    {10, 9, 1, 0},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.ed.windows.windowHeight = c.height;
    f.ed.active.cursorRow = c.row;
    f.ed.active.lineNumber = c.line;
    clampCursorRow(f.ed);
    EXPECT_EQ(f.ed.active.cursorRow, c.clamped) << c.height << " " << c.row << " " << c.line;
  }
}

TEST(ClampCursorRow, RecomputesTheColumn) {
  EditorFixture f;
  f.setText("\tab");
  moveRightOneByte(f.ed);
  // A wrong column on purpose: 8, the stop after the leading tab, can only come from counting the
  // line again.
  f.ed.text.cursorColumn = 99;
  clampCursorRow(f.ed);
  EXPECT_EQ(f.ed.text.cursorColumn, 8);
}

TEST(Windows, BothWindowsShowThisBuffer) {
  EditorFixture f;
  EXPECT_FALSE(bothWindowsShowThisBuffer(f.ed));
  f.ed.windows.windowMode = 1;
  EXPECT_TRUE(bothWindowsShowThisBuffer(f.ed));
  f.ed.windows.windowMode = 2;
  EXPECT_TRUE(bothWindowsShowThisBuffer(f.ed));
  // A second buffer makes the answer false even though windowMode is still 2.
  f.ed.windows.bufferCount = 2;
  EXPECT_FALSE(bothWindowsShowThisBuffer(f.ed));
}

}  // namespace zu::test
