// The window renderer: the horizontal view rule, line layout (tabs, line
// ends, control bytes, the end of the text) and the choice between drawing
// nothing, one line, a one-row scroll or the whole window.
#include <gtest/gtest.h>

#include <string>

#include "editing/editing.h"
#include "screen/render.h"
#include "screen/video.h"
#include "support/editor_fixture.h"
#include "text/text_change.h"
#include "support/screen_expect.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "text/positions.h"

namespace zu::test {

namespace {

// "line 1" .. "line n", each ended by CR LF.
std::string numberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

void redrawAll(EditorFixture& f) {
  requestRedraw(f.ed, Redraw::Window);
  screenUpdate(f.ed);
  f.ed.render.redraw = Redraw::None;
}

// Marks a video cell and a WindowShadow cell so a test can tell what the
// update rewrote: the video mark survives when nothing was copied, the
// shadow mark moves with a scroll and vanishes with a full redraw.
void markVideo(EditorFixture& f, int column, int row) { f.host.video()[row * 160 + column * 2] = '#'; }
void markShadow(EditorFixture& f, int column, int shadowRow) {
  f.ed.render.windowShadow[shadowRow * 160 + column * 2] = '@';
}

}  // namespace

TEST(Render, HorizontalViewMovesInStepsOfTen) {
  struct Case { int32_t viewLeft; int32_t column; int32_t newViewLeft; };
  const Case cases[] = {
      {0, 79, 0},    {0, 80, 10},    {0, 85, 10},  {10, 59, 0},  {70, 65, 60},
      {10, 95, 20},  {0, 200, 130},  {130, 129, 120}, {20, 60, 20}, {0, 60, 0},
      {50, 59, 0},   {10, 89, 10},   {10, 90, 20},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.ed.active.viewLeft = c.viewLeft;
    f.ed.text.cursorColumn = c.column;
    updateHorizontalView(f.ed);
    EXPECT_EQ(f.ed.active.viewLeft, c.newViewLeft) << "viewLeft " << c.viewLeft << ", column " << c.column;
    EXPECT_EQ(f.ed.active.viewRight, c.newViewLeft + 79);
  }
}

TEST(Render, EmptyAndShortTextsLeaveBlankRows) {
  EditorFixture f;
  redrawAll(f);
  EXPECT_SCREEN(f.host, 3, "^|\n|\n|\n");
  EXPECT_EQ(f.host.rowText(24), std::string(80, ' '));

  f.setText("first\r\nsecond");
  redrawAll(f);
  EXPECT_SCREEN(f.host, 3, R"(
^irst|
second|
|
)");
  EXPECT_EQ(f.host.rowText(24), std::string(80, ' '));
}

TEST(Render, TabsLineEndsAndControlBytesUnderAShiftedView) {
  EditorFixture f;
  // The tab of line 1 runs from column 9 to the stop at 16, across the view's
  // left edge at 10; line 2 ends left of the view; line 3 holds the cursor.
  f.setText("123456789\tABC\r\nshort\r\n" + std::string(85, 'z') + "\r\na\x01" "b\rc");
  lineDown(f.ed);
  lineDown(f.ed);
  goToColumn(f.ed, 80);
  redrawAll(f);
  EXPECT_EQ(f.ed.active.viewLeft, 10);
  EXPECT_SCREEN(f.host, 3, R"(
      ABC|
|
zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz^zzzz|
|
)");

  // With the view back at 0 a lone CR and a control byte take one column each.
  toTextEnd(f.ed);
  redrawAll(f);
  EXPECT_EQ(f.host.rowText(6).substr(0, 6), "a\x01" "b\rc ");
  EXPECT_EQ(f.host.rowText(3).substr(0, 20), "123456789       ABC ");
  EXPECT_EQ(f.host.attributeAt(1, 6), 0x07);
}

TEST(Render, CursorLineOnEitherSideOfTheGap) {
  EditorFixture f;
  f.setText("hello world\r\nnext");
  for (int i = 0; i < 5; ++i) moveRight(f.ed);
  redrawAll(f);
  EXPECT_SCREEN(f.host, 3, "hello^world|\nnext|\n");
  // Typing redraws the cursor's line only.
  markVideo(f, 70, 4);
  typeInsert(f.ed, ',');
  screenUpdate(f.ed);
  EXPECT_SCREEN(f.host, 3, R"(
hello,^world|
next                                                                  #|
)");
}

TEST(Render, MovesInsideTheWindowDrawNothing) {
  EditorFixture f;
  f.setText(numberedLines(40));
  redrawAll(f);
  markVideo(f, 70, 10);
  lineDown(f.ed);
  moveRight(f.ed);
  screenUpdate(f.ed);
  EXPECT_EQ(f.host.charAt(70, 10), '#');
  EXPECT_EQ(f.host.cursorColumn(), 1);
  EXPECT_EQ(f.host.cursorRow(), 4);
}

TEST(Render, DownFromTheLastCursorRowScrollsOneRow) {
  EditorFixture f;
  f.setText(numberedLines(40));
  for (int i = 0; i < 20; ++i) lineDown(f.ed);  // line 21 on window row 20 = windowHeight - 2
  redrawAll(f);
  ASSERT_EQ(f.ed.active.cursorRow, 20);
  markShadow(f, 70, 5);
  lineDown(f.ed);
  screenUpdate(f.ed);
  // The image moved up one row (the mark with it) and the new bottom line was laid out.
  EXPECT_EQ(f.host.charAt(70, 3 + 4), '@');
  EXPECT_SCREEN(f.host, 22, R"(
line 21|
^ine 22|
line 23|
)");
  EXPECT_EQ(f.host.rowText(3).substr(0, 7), "line 2 ");

  // Shift+Down's counterpart: the window starts one line earlier.
  markShadow(f, 70, 8);
  scrollTextDown(f.ed);
  screenUpdate(f.ed);
  EXPECT_EQ(f.host.charAt(70, 3 + 9), '@');
  EXPECT_EQ(f.host.rowText(3).substr(0, 7), "line 1 ");
}

TEST(Render, PageDownRedrawsTheWholeWindow) {
  EditorFixture f;
  f.setText(numberedLines(60));
  redrawAll(f);
  markShadow(f, 70, 5);
  pageDown(f.ed);
  screenUpdate(f.ed);
  for (int row = 3; row < 25; ++row) ASSERT_NE(f.host.charAt(70, row), '@') << row;
  int top = f.ed.active.lineNumber - f.ed.active.cursorRow;
  EXPECT_EQ(f.host.rowText(3).substr(0, 8), "line " + std::to_string(top) + (top < 10 ? "  " : " "));
}

TEST(Render, ScrollUpAtTheEndOfTheTextBlanksTheBottomRow) {
  EditorFixture f;
  f.setText(numberedLines(21));  // 21 lines and an empty last line
  for (int i = 0; i < 20; ++i) lineDown(f.ed);
  redrawAll(f);
  lineDown(f.ed);  // to the empty line 22: the window starts at line 2
  screenUpdate(f.ed);
  EXPECT_SCREEN(f.host, 22, "line 21|\n^|\n|\n");
}

TEST(Render, PlaceTextCursorKeepsDesiredColumnOnlyWhenAsked) {
  EditorFixture f;
  f.ed.text.cursorColumn = 12;
  f.ed.active.desiredColumn = 30;
  f.ed.text.keepDesiredColumn = true;
  placeTextCursor(f.ed, 12, 7);
  EXPECT_EQ(f.ed.active.desiredColumn, 30);
  EXPECT_FALSE(f.ed.text.keepDesiredColumn);
  placeTextCursor(f.ed, 12, 7);
  EXPECT_EQ(f.ed.active.desiredColumn, 12);
  EXPECT_EQ(f.ed.render.lastCursorColumn, 12);
  EXPECT_EQ(f.ed.render.lastCursorRow, 7);
  EXPECT_EQ(f.host.cursorColumn(), 12);
  EXPECT_EQ(f.host.cursorRow(), 7);
}

}  // namespace zu::test
