// The title, file and status lines: number formats, field columns and
// attributes, the tidy-up blanks after shorter numbers, and the messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/status.h"
#include "screen/video.h"
#include "support/editor_fixture.h"
#include "support/screen_expect.h"

namespace zu::test {

namespace {

// Both ends are zero-based columns and both are included, hence the + 1: from 17 to 37 yields 21
// characters.
std::string cells(const ScriptedHost& host, int row, int from, int to) { return host.rowText(row).substr(from, to - from + 1); }

// Takes the same inclusive range as cells, so the two strings line up column by column.
std::string attributes(const ScriptedHost& host, int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += attributeLetter(host.attributeAt(c, row));
  return s;
}

}  // namespace

// The size counts the terminating zero, so size - 1 digits fit and the leading ones are dropped:
// 12345 in 5 bytes becomes "2345". The result is the number of digits written, not the number the
// value has.
TEST(NumberText, Unsigned16KeepsTheLastDigitsThatFit) {
  struct Case { int size; uint16_t value; const char* text; int digits; };
  const Case cases[] = {
      {6, 0, "0", 1},       {6, 65535, "65535", 5}, {5, 12345, "2345", 4},
      {5, 1000, "1000", 4}, {2, 987, "7", 1},       {1, 5, "", 0},
  };
  for (const Case& c : cases) {
    // The filler makes a missing terminating zero visible, as the comparison would then run on
    // into the x characters.
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(formatUnsigned16(buffer, c.size, c.value), c.digits) << c.size << " " << c.value;
    EXPECT_STREQ(buffer, c.text) << c.size << " " << c.value;
  }
  char untouched = 'x';
  EXPECT_EQ(formatUnsigned16(&untouched, 0, 5), 0);
  EXPECT_EQ(untouched, 'x') << "a buffer of size 0 has no room even for the terminating zero";
}

TEST(NumberText, Signed32) {
  struct Case { int32_t value; const char* text; };
  // The smallest value is written as a subtraction because 2147483648 does not fit an int32_t.
  const Case cases[] = {{0, "0"}, {-1, "-1"}, {976281, "976281"}, {2147483647, "2147483647"},
                        {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) {
    // Twelve bytes hold the longest result exactly: a sign, ten digits and the terminating zero.
    char buffer[12];
    EXPECT_EQ(formatSigned32(buffer, c.value), static_cast<int>(std::string(c.text).size()));
    EXPECT_STREQ(buffer, c.text);
  }
}

TEST(StatusLine, PositionFieldsAndTheirTidyBlanks) {
  EditorFixture f;
  // The column is stored from 0 and shown from 1, so 11 appears as COL=12; the line number is
  // shown as stored.
  f.ed.text.cursorColumn = 11;
  f.ed.active.lineNumber = 100;
  drawPositionFields(f.ed);
  EXPECT_EQ(cells(f.host, 2, 17, 37), "COL=12     LINE=100  ");
  EXPECT_EQ(attributes(f.host, 2, 17, 37), "JJJJJJ     JJJJJJJJ  ");

  // 100 -> 99 erases the old third digit in column 35; the columns between
  // the fields are never written.
  f.ed.active.lineNumber = 99;
  f.ed.text.cursorColumn = 0;
  writeCell(f.ed, 25, 2, 'J', '#');
  drawPositionFields(f.ed);
  // COL shrinks as well: column 22 held the 2 of COL=12 and must now be blank.
  EXPECT_EQ(cells(f.host, 2, 17, 37), "COL=1   #  LINE=99   ");
  EXPECT_EQ(f.host.attributeAt(35, 2), 0x07);
}

TEST(StatusLine, WideNumbersNeverPassTheirField) {
  EditorFixture f;
  f.ed.text.cursorColumn = 123456;  // COL shows the last four digits of 123457
  f.ed.active.lineNumber = 65535;
  drawPositionFields(f.ed);
  EXPECT_EQ(cells(f.host, 2, 17, 38), "COL=3457   LINE=65535 ");

  // Above 99,999 the true number is shown, its sixth digit in column 38 ...
  f.ed.active.lineNumber = 123456;
  drawPositionFields(f.ed);
  EXPECT_EQ(cells(f.host, 2, 28, 39), "LINE=123456 ");
  EXPECT_EQ(f.host.attributeAt(38, 2), 0x70);
  // ... and the next shorter number blanks that column again.
  f.ed.active.lineNumber = 7;
  // Going from six digits to one leaves five columns, 34 to 38, to clear in a single draw.
  drawPositionFields(f.ed);
  EXPECT_EQ(cells(f.host, 2, 28, 39), "LINE=7      ");
  EXPECT_EQ(f.host.attributeAt(38, 2), 0x07);
}

TEST(StatusLine, SizeFieldsMeasureTheGapAndStoreFreeCount) {
  EditorFixture f;  // 1,000,000 bytes: R = 981,000, text area 976,284
  // Zeroed first, so that the count checked below can only come from the draw.
  f.ed.text.freeCount = 0;
  drawSizeFields(f.ed);
  EXPECT_EQ(cells(f.host, 2, 42, 67), "CHARS=0        FREE=976281");
  EXPECT_EQ(attributes(f.host, 2, 42, 67), "JJJJJJJ        JJJJJJJJJJJ");
  EXPECT_EQ(f.ed.text.freeCount, 976281);

  f.setText("ab\r\ncd");
  drawSizeFields(f.ed);
  // CR and LF count as one character each: 2 + 2 + 2 = 6, and FREE falls by the same 6.
  EXPECT_EQ(cells(f.host, 2, 42, 67), "CHARS=6        FREE=976275");
  EXPECT_EQ(f.ed.text.freeCount, 976275);
}

TEST(StatusLine, SizeFieldsStopAtTheirLastColumn) {
  EditorFixture f(3000000);  // more than the terminal host ever has: FREE has seven digits
  writeCell(f.ed, 68, 2, 'J', '#');
  drawSizeFields(f.ed);
  EXPECT_EQ(f.ed.text.freeCount, 2976281);
  EXPECT_EQ(cells(f.host, 2, 57, 68), "FREE=2976K #");
}

// The file line shows a name by the rules of the text: in UTF-8 text a
// valid sequence as its character, any other byte by its glyph; in byte
// text every byte by its glyph.
TEST(StatusLine, FileLineShowsTheNameAsTheTextWould) {
  struct Case {
    bool utf8;
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {true, "na\xC3\xAFve.txt", "Editing file na\xC3\xAFve.txt"},            // naïve
      {true, "\xE6\x97\xA5\xE8\xA8\x98.txt", "Editing file \xE6\x97\xA5\xE8\xA8\x98.txt"},  // wide
      {true, "na\xEFve.txt", "Editing file na\xE2\x88\xA9ve.txt"},             // a Latin-1 byte: its glyph
      {false, "na\xC3\xAFve.txt", "Editing file na\xE2\x94\x9C\xC2\xBBve.txt"},  // byte text: two glyphs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EditorFixture f;
    f.ed.utf8 = c.utf8;
    std::strcpy(f.ed.active.name.data(), c.name);
    drawFileLine(f.ed);
    const std::string row = f.host.cellText(1);
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.shown);
  }
}

TEST(StatusLine, ModeIndicatorAndFlags) {
  EditorFixture f;
  // REPLACE is drawn first because it is one letter longer: the later INSERT has to blank the
  // final E in column 13, attribute included.
  f.ed.edit.insertMode = false;
  drawModeIndicator(f.ed);
  EXPECT_EQ(cells(f.host, 2, 7, 13), "REPLACE");
  f.ed.edit.insertMode = true;
  drawModeIndicator(f.ed);
  EXPECT_EQ(cells(f.host, 2, 7, 13), "INSERT ");
  EXPECT_EQ(attributes(f.host, 2, 7, 13), "JJJJJJ ");

  Settings& s = f.ed.active.settings;
  s.caseSensitive = 1;
  // SP stands for the setting being off, unlike CA and WR, which appear when theirs is on.
  s.useTabs = 0;
  s.wordWrap = 1;
  drawModeFlags(f.ed);
  EXPECT_EQ(cells(f.host, 2, 70, 79), "CA  SP  WR");
  EXPECT_EQ(attributes(f.host, 2, 70, 79), "JJ  JJ  JJ");
  s.caseSensitive = 0;
  s.useTabs = 1;
  s.wordWrap = 0;
  drawModeFlags(f.ed);
  EXPECT_EQ(cells(f.host, 2, 70, 79), "          ");
  EXPECT_EQ(attributes(f.host, 2, 70, 79), "          ");
}

TEST(StatusLine, TitleFileLineAndWait) {
  EditorFixture f;
  // Row 10 keeps the cursor out of the compared rows, where it would show up as a ^.
  f.host.setCursor(0, 10);
  drawTitleLine(f.ed);
  drawFileLine(f.ed);
  EXPECT_SCREEN(f.host, 0, R"(
            ZU - Program Text Editor                                      V1.05 |
Editing new un-named file.|
)", R"(
JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ|
|
)");

  // A long name is cut off at the right edge.
  std::string name = "/home/someone/projects/a-long-directory-name/and-a-long-file-name.txt";
  // std::copy checks no bounds and adds no terminating zero, so the length is checked beforehand.
  // With the 13 characters of "Editing file " the 69 of the name make 82, two more than the row
  // holds.
  ASSERT_LT(name.size(), 70u);
  std::copy(name.begin(), name.end(), f.ed.active.name.begin());
  drawFileLine(f.ed);
  EXPECT_EQ(f.host.rowText(1), ("Editing file " + name).substr(0, 80));

  showWait(f.ed);
  EXPECT_SCREEN(f.host, 0, "WAIT .....|\n", "|\n");
}

TEST(StatusLine, MessagesSetPendingAndTheMemoryReportBeeps) {
  EditorFixture f;
  f.host.setCursor(0, 10);
  // The B attributes expected below cover only the ten letters of the message, so the rest of the
  // row must lose both the old text and its attribute.
  writeString(f.ed, 0, 1, '@', "an old text that is longer than the message that replaces it........");
  showMessage(f.ed, "Not found.", MessageStay::UntilNextKey);
  EXPECT_TRUE(f.ed.status.messagePending);
  EXPECT_EQ(f.host.beeps, 0);
  EXPECT_SCREEN(f.host, 1, "Not found.|\n", "BBBBBBBBBB|\n");

  // Cleared so that the next check proves the memory report sets the flag itself.
  f.ed.status.messagePending = false;
  reportInsufficientMemory(f.ed);
  EXPECT_TRUE(f.ed.status.messagePending);
  EXPECT_EQ(f.host.beeps, 1);
  EXPECT_SCREEN(f.host, 1, "**** Insufficient free memory for last command. ****|\n",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB|\n");
}

// Sizes and line numbers of a large text: as they stand while they fit their
// fields, shortened to thousands or millions beyond, never past the field.
// The fields read only the text's positions, so no large text is needed.
TEST(StatusLine, LargeNumbersAreShortenedToFit) {
  struct Case {
    int64_t chars, free, line;
    const char* row;  // columns 28 to 68; 68 holds a mark the fields must not touch
  };
  const Case cases[] = {
      {999999, 999999, 999999, "LINE=999999   CHARS=999999   FREE=999999#"},
      {1000000, 12345678, 1000000, "LINE=1000K    CHARS=1000K    FREE=12345K#"},
      {123456789, 987654, 25000000, "LINE=25000K   CHARS=123M     FREE=987654#"},
      // The largest a block of 2,147,483,647 bytes leaves room for.
      {2147000000, 0, 2147483647, "LINE=2147M    CHARS=2147M    FREE=0     #"},
      {0, 2147000000, 1, "LINE=1        CHARS=0        FREE=2147M #"},
  };
  EditorFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    GapBuffer& t = f.ed.text;
    t.gapStart = t.textBase + 1 + static_cast<int32_t>(c.chars);
    t.gapEnd = HugePtr(static_cast<uint32_t>(t.gapStart.at + c.free));
    t.textEnd = t.gapEnd;
    f.ed.active.lineNumber = static_cast<int32_t>(c.line);
    writeCell(f.ed, 68, 2, 'J', '#');
    drawPositionFields(f.ed);
    drawSizeFields(f.ed);
    EXPECT_EQ(cells(f.host, 2, 28, 68), c.row);
  }
}

}  // namespace zu::test
