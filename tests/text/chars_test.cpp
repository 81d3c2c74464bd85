// Characters of UTF-8 text: sequences, widths, and the cursor moves and
// edits that step over whole characters; byte mode keeps one byte a column.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "state/editor.h"
#include "text/chars.h"
#include "editing/cursor.h"
#include "editing/editing.h"
#include "text/gap_buffer.h"
#include "text/text_fixture.h"

namespace zu::test {
namespace {

// The end pointer lies one past the last byte given, so a sequence cut short is judged by the
// bytes present alone.
int lengthOf(const std::string& bytes) {
  auto p = reinterpret_cast<const uint8_t*>(bytes.data());
  return utf8SequenceLength(p, p + bytes.size());
}

TEST(Utf8, SequenceLengths) {
  struct Case {
    const char* what;
    std::string bytes;
    int length;
  };
  // Each malformed row expects 1, so the bad byte stands alone and the bytes after it are looked
  // at afresh. The limits are exact: ED A0 80 would decode to D800, the first surrogate, and F4 90
  // 80 80 to 110000, one above the last code point.
  const Case cases[] = {
      {"ASCII", "a", 1},
      {"two bytes", "\xC3\xA9", 2},
      {"three bytes", "\xE2\x82\xAC", 3},
      {"four bytes", "\xF0\x9F\x98\x80", 4},
      {"overlong two", "\xC0\x80", 1},
      {"overlong three", "\xE0\x80\x80", 1},
      {"overlong four", "\xF0\x80\x80\x80", 1},
      {"surrogate", "\xED\xA0\x80", 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 1},
      {"lead byte F5", "\xF5\x80\x80\x80", 1},
      {"truncated", "\xE2\x82", 1},
      {"lone continuation", "\x80", 1},
      {"lead then ASCII", "\xC3" "a", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(lengthOf(c.bytes), c.length) << c.what;
}

TEST(Utf8, ShapesOfCharacters) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
    int length;
    int columns;
    // A decoded character carries kDecodedChar with its code point; a byte that stands for itself
    // is the bare byte value. The flag keeps byte E9 apart from the character U+00E9.
    uint32_t cell;
  };
  // E4 B8 AD gives 4, 38 and 2D as payload bits, which join to 4E2D. C2 85 is well formed, yet it
  // expects length 1 and the cell C2, so only its first byte is taken.
  const Case cases[] = {
      {"e acute", "\xC3\xA9", true, 2, 1, kDecodedChar | 0xE9},
      {"wide", "\xE4\xB8\xAD", true, 3, 2, kDecodedChar | 0x4E2D},
      {"emoji", "\xF0\x9F\x98\x80", true, 4, 2, kDecodedChar | 0x1F600},
      {"combining mark takes a column", "\xCC\x81", true, 2, 1, kDecodedChar | 0x301},
      {"C1 control stays a byte", "\xC2\x85", true, 1, 1, 0xC2},
      {"invalid byte", "\xE9", true, 1, 1, 0xE9},
      {"byte mode", "\xC3\xA9", false, 1, 1, 0xC3},
  };
  std::setlocale(LC_CTYPE, "C.UTF-8");  // widths come from the C library, as the hosts set it
  for (const Case& c : cases) {
    auto p = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const CharShape s = charShapeAt(p, p + c.bytes.size(), c.utf8);
    EXPECT_EQ(s.bytes, c.length) << c.what;
    EXPECT_EQ(s.columns, c.columns) << c.what;
    EXPECT_EQ(s.cell, c.cell) << c.what;
  }
}

// The mode is set in the constructor, before a test calls load, so the text is loaded and walked
// in the same mode.
struct Utf8Fixture : TextFixture {
  explicit Utf8Fixture(bool utf8 = true) { ed.utf8 = utf8; }
};

// "a", e acute, a wide character, an invalid byte, "b".
const char* const kLine = "a\xC3\xA9\xE4\xB8\xAD\xFF" "b\n";

TEST(Utf8Cursor, RightAndLeftStepOverWholeCharacters) {
  struct Stop {
    int index;
    int column;
  };
  // Index counts bytes and column counts screen cells, so they part ways: the wide character takes
  // index 3 to 6 but column 2 to 4, and the invalid byte adds one to both.
  const Stop utf8Stops[] = {{0, 0}, {1, 1}, {3, 2}, {6, 4}, {7, 5}, {8, 6}};
  Utf8Fixture f;
  f.load(std::string("|") + kLine);
  for (const Stop& s : utf8Stops) {
    EXPECT_EQ(f.cursorIndex(), s.index);
    EXPECT_EQ(f.ed.text.cursorColumn, s.column);
    moveRight(f.ed);
  }
  // The sixth step started at index 8, before the line end, and crossed CR and LF together.
  EXPECT_EQ(f.ed.active.lineNumber, 2);
  // One step back over the line end returns to the last stop, from which the table is read in
  // reverse.
  moveLeft(f.ed);
  for (int i = 5; i >= 0; --i) {
    EXPECT_EQ(f.cursorIndex(), utf8Stops[i].index) << i;
    EXPECT_EQ(f.ed.text.cursorColumn, utf8Stops[i].column) << i;
    moveLeft(f.ed);
  }

  Utf8Fixture bytes(false);  // byte mode: every byte a step and a column
  bytes.load(std::string("|") + kLine);
  // Eight bytes come before the line end: 1 + 2 + 3 + 1 + 1.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(bytes.cursorIndex(), i);
    EXPECT_EQ(bytes.ed.text.cursorColumn, i);
    moveRight(bytes.ed);
  }
}

// lineDown aims at the desired column, which must be the marked cursor's own once the turn has
// ended: 4 in the first half, 3 in the second.
TEST(Utf8Cursor, DesiredColumnInsideAWideCharacterStopsBeforeIt) {
  Utf8Fixture f;
  f.load("abcd|\n\xE4\xB8\xAD\xE4\xB8\xAD" "x\n");
  f.endTurn();
  lineDown(f.ed);  // column 4 is the first column after both wide characters
  // "abcd" with its CR and LF is 6 bytes, and the two wide characters are 3 bytes each.
  EXPECT_EQ(f.cursorIndex(), 6 + 6);
  Utf8Fixture g;
  g.load("abc|\n\xE4\xB8\xAD\xE4\xB8\xAD" "x\n");
  g.endTurn();
  lineDown(g.ed);  // column 3 is the second half of the second one
  // "abc" with CR and LF is 5 bytes, then one wide character of 3. The cursor stays at column 2,
  // since column 3 has no character boundary.
  EXPECT_EQ(g.cursorIndex(), 5 + 3);
  EXPECT_EQ(g.ed.text.cursorColumn, 2);
}

TEST(Utf8Editing, DeletionsAndOvertypeActOnWholeCharacters) {
  struct Case {
    const char* what;
    const char* before;
    // A plain function pointer takes deleteChar and backspace directly; the lambdas convert to it
    // only because they capture nothing.
    void (*op)(Editor&);
    const char* after;
  };
  // Literals are split before "b" because a hex escape runs on through every hex digit, so \xA9b
  // would be one escape. In the joining row, deleting x leaves E2 82 AC in a row, and a cursor
  // left after E2 would sit inside a character; it is expected at index 3 instead of 1.
  const Case cases[] = {
      {"Del of e acute", "a|\xC3\xA9" "b", deleteChar, "a|b"},
      {"Backspace of a wide character", "a\xE4\xB8\xAD|b", backspace, "a|b"},
      {"Del of an invalid byte", "a|\xFF\xC3\xA9", deleteChar, "a|\xC3\xA9"},
      {"Del joins a lead byte with its continuations: the cursor goes behind", "\xE2|x\x82\xAC" "b",
       deleteChar, "\xE2\x82\xAC|b"},
      {"overtype a wide character with x", "|\xE4\xB8\xAD" "b", [](Editor& ed) { typeReplace(ed, 'x'); },
       "x|b"},
      {"overtype x with e acute", "|xb",
       [](Editor& ed) {
         const uint8_t e[] = {0xC3, 0xA9};
         typeReplaceChar(ed, e, 2);
       },
       "\xC3\xA9|b"},
      {"type an em dash", "a|b",
       [](Editor& ed) {
         const uint8_t dash[] = {0xE2, 0x80, 0x94};
         // All three bytes go in with one call, so the text is never left holding part of the
         // character between calls.
         typeInsertChar(ed, dash, 3);
       },
       "a\xE2\x80\x94|b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Utf8Fixture f;
    f.load(c.before);
    c.op(f.ed);
    EXPECT_EQ(f.marked(), c.after);
    // The stored column has to agree with the one worked out for the cursor's new place, even
    // where the edit changed the bytes before it.
    EXPECT_EQ(f.ed.text.cursorColumn, cursorDisplayColumn(f.ed));
    EXPECT_EQ(f.soundness(), "");
  }
}

}  // namespace
}  // namespace zu::test
