// Video primitives: cells, strings clipped at the right edge, clearing, row
// copies and the attribute codes.
#include <gtest/gtest.h>

#include "screen/video.h"
#include "support/editor_fixture.h"
#include "support/screen_expect.h"

namespace zu::test {

// Checks the video primitives through what the fixture's host shows afterwards: characters and
// attributes are compared separately, since each cell holds both. Each test that draws builds its
// own EditorFixture, so nothing carries over between them. The attribute codes are case-sensitive:
// 'b' gets the same 0x07 as an unknown code, not the 0x78 of 'B'.
TEST(Video, AttributeCodes) {
  EXPECT_EQ(attributeFor('B'), 0x78);
  EXPECT_EQ(attributeFor('J'), 0x70);
  EXPECT_EQ(attributeFor('@'), 0x07);
  EXPECT_EQ(attributeFor('X'), 0x07);
  EXPECT_EQ(attributeFor('b'), 0x07);
}

TEST(Video, WriteStringStopsAfterColumn79AndWritesNothingForEmpty) {
  EditorFixture f;
  writeString(f.ed, 70, 5, 'J', "0123456789abcdefghij");
  writeString(f.ed, 0, 5, 'B', "");
  writeCell(f.ed, 3, 5, 'B', 'x');
  // The cursor is parked on row 0 so that no ^ mark appears in the compared row 5.
  f.host.setCursor(0, 0);
  EXPECT_SCREEN(f.host, 5, R"(
   x                                                                  0123456789|
|
)", R"(
   B                                                                  JJJJJJJJJJ|
|
)");
}

TEST(Video, ClearingRowsAndToTheEndOfARow) {
  EditorFixture f;
  writeString(f.ed, 0, 7, 'J', "abcdefghijklmnopqrstuvwxyz");
  writeString(f.ed, 70, 8, 'J', "0123456789");
  // Clearing from column 79 removes only the '9', so the cursor's own cell is included. Row 7
  // comes second because the cursor must end there for the expected ^.
  setCursor(f.ed, 79, 8);
  clearToEndOfRow(f.ed);
  setCursor(f.ed, 5, 7);
  clearToEndOfRow(f.ed);
  EXPECT_SCREEN(f.host, 7, R"(
abcde^|
                                                                      012345678|
)", R"(
JJJJJ|
                                                                      JJJJJJJJJ|
)");
  clearRow(f.ed, 8);
  EXPECT_SCREEN(f.host, 8, "|\n", "|\n");
}

TEST(Video, CopyRowsAndClearScreen) {
  EditorFixture f;
  uint8_t cells[2 * 160];
  for (int i = 0; i < 160; ++i) {
    cells[2 * i] = static_cast<uint8_t>('a' + i % 26);
    cells[2 * i + 1] = 0x70;
  }
  // First row 23 with a character of its own in its first cell, then both
  // rows as bytes alone: the character must not stay behind.
  uint32_t withChar[2 * kScreenCols] = {};
  withChar[0] = kCellCodePoint | 0xE9;
  const uint8_t firstHasChar[2] = {1, 0};
  copyRows(f.ed, cells, withChar, firstHasChar, 23, 2);
  // The literal is split because \xA9 would otherwise take the following b and c as further hex
  // digits.
  EXPECT_EQ(f.host.cellText(23).substr(0, 4), "\xC3\xA9" "bc");
  const uint32_t chars[2 * kScreenCols] = {};
  const uint8_t noChars[2] = {0, 0};
  copyRows(f.ed, cells, chars, noChars, 23, 2);
  EXPECT_EQ(f.host.cellText(23).substr(0, 3), "abc");
  EXPECT_EQ(f.host.rowText(24).substr(0, 3), "cde");  // cell 80 is 'a' + 80 % 26
  EXPECT_EQ(f.host.attributeAt(79, 24), 0x70);
  homeCursor(f.ed);
  clearScreen(f.ed);
  EXPECT_EQ(f.host.cursorColumn(), 0);
  EXPECT_EQ(f.host.cursorRow(), 0);
  for (int row = 0; row < 25; ++row) {
    ASSERT_EQ(f.host.rowText(row), std::string(80, ' ')) << row;
    // Row 24 held 0x70 before, so this also proves that clearing resets attributes.
    ASSERT_EQ(f.host.attributeAt(79, row), 0x07);
  }
}

}  // namespace zu::test
