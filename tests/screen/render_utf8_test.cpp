// The window of a UTF-8 text: each character in its cells (wide ones in two),
// invalid bytes by their glyphs, and cut wide characters as blanks.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"

namespace zu::test {
namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(RenderUtf8, CharactersInTheirCells) {
  struct Case {
    const char* what;
    std::string line;   // the file's first line
    std::string shown;  // row 3 as the terminal shows it, trailing blanks cut
    int endColumn;      // COL= after End of line (Shift+Right), 1-based
  };
  const Case cases[] = {
      {"ASCII", "plain", "plain", 6},
      {"two bytes", "caf\xC3\xA9!", "caf\xC3\xA9!", 6},
      {"three bytes", "a\xE2\x80\x94" "b", "a\xE2\x80\x94" "b", 4},
      {"four bytes, wide", "\xF0\x9F\x98\x80" "x", "\xF0\x9F\x98\x80" "x", 4},
      {"wide", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87", 5},
      {"wide after a tab", "\t\xE4\xB8\xAD" "x", "        \xE4\xB8\xAD" "x", 12},
      {"invalid byte as its glyph", "a\xFF" "b", "a\xC2\xA0" "b", 4},
      {"truncated sequence", "a\xE2\x82", "a\xCE\x93\xC3\xA9", 4},
      {"lone continuation", "\x80" "x", "\xC3\x87" "x", 3},
      {"overlong form", "\xC0\xAF", "\xE2\x94\x94\xC2\xBB", 3},
      {"C1 control stays bytes", "\xC2\x85", "\xE2\x94\xAC\xC3\xA0", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.host.utf8 = true;
    s.writeFile("u.txt", c.line + "\r\nnext\r\n");
    s.press(key::ShiftRight);
    s.run({"u.txt"});
    EXPECT_EQ(trimmed(s.host.cellText(3)), c.shown);
    EXPECT_EQ(trimmed(s.row(2).substr(17, 9)), "COL=" + std::to_string(c.endColumn));
    EXPECT_EQ(s.host.cursorColumn(), c.endColumn - 1);
  }
}

TEST(RenderUtf8, WideCharacterCutByTheWindowEdgesShowsBlanks) {
  // 79 blanks put a wide character across the right edge; moving right past
  // column 79 scrolls the view by 10, cutting it at the left edge.
  Scenario s;
  s.host.utf8 = true;
  s.writeFile("w.txt", std::string(79, ' ') + "\xE4\xB8\xAD" "x\r\n");
  s.run({"w.txt"});
  EXPECT_EQ(s.host.cellText(3), std::string(80, ' '));
  Scenario t;
  t.host.utf8 = true;
  t.writeFile("w.txt", std::string(9, 'a') + "\xE4\xB8\xAD" + std::string(70, 'b') + "c\r\n");
  t.press(key::ShiftRight);  // to column 82: the view starts at column 10
  t.run({"w.txt"});
  EXPECT_EQ(t.host.cellText(3).substr(0, 3), " bb") << "the wide character's right half is cut";
}

TEST(RenderUtf8, ByteModeShowsEveryByteAsAGlyph) {
  Scenario s;
  s.writeFile("b.txt", "caf\xC3\xA9\r\n");
  s.press(key::ShiftRight);
  s.run({"b.txt"});
  EXPECT_EQ(trimmed(s.host.cellText(3)), "caf\xE2\x94\x9C\xE2\x8C\x90");  // as code page 437 shows it
  EXPECT_EQ(trimmed(s.row(2).substr(17, 9)), "COL=6");
}

}  // namespace
}  // namespace zu::test
