// Edits of UTF-8 text driven as a user drives them: typed bytes that join
// their neighbours into a character, overtype of characters of several
// bytes with the marker behind them, case conversion of a block, and Tab in
// replace mode. Each case is a fault the key stream fuzzer found.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"

namespace zu::test {
namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string colField(const Scenario& s) { return trimmed(s.row(2).substr(17, 9)); }

TEST(Utf8Edit, TypedByteThatCompletesACharacterLeavesTheCursorAfterIt) {
  // A lone lead byte (a key with no character of its own) typed before the
  // continuation bytes of a wide character: the cursor must not stay inside
  // the character its byte completed, so the next key goes after it.
  struct Case {
    const char* what;
    std::string line;
    bool replace;
    std::string after;  // the first line then
  };
  const Case cases[] = {
      {"insert", "a\xB8\xAD" "b", false, "a\xE4\xB8\xAD" "xb"},
      {"replace", "aQ\xB8\xAD" "b", true, "a\xE4\xB8\xAD" "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.host.utf8 = true;
    s.writeFile("u.txt", c.line + "\r\n");
    s.press(key::Right);
    if (c.replace) s.press(key::Ins);
    s.type("\xE4").type("x");
    s.run({"u.txt"});
    EXPECT_EQ(s.text(), c.after + "\r\n");
    EXPECT_EQ(trimmed(s.host.cellText(3)), c.after);
    EXPECT_EQ(colField(s), "COL=5");
  }
}

TEST(Utf8Edit, OvertypeOfACharacterOfAnotherLengthMovesTheMarkerWithTheText) {
  // The marker stands before "x"; overtyping the first character with one of
  // another length shifts "x", and Jump to marker must still find it.
  struct Case {
    const char* what;
    std::string line;
    int rightsToX;
    const char* typed;
    std::string after;
    int markerIndex;  // where "x" is now
  };
  const Case cases[] = {
      {"a wide character overtyped by a letter", "\xE4\xB8\xAD\xE4\xB8\xAD" "x", 2, "a",
       "a\xE4\xB8\xAD" "x", 4},
      {"a letter overtyped by a wide character", "ab x", 3, "\xE4\xB8\xAD", "\xE4\xB8\xAD" "b x", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.host.utf8 = true;
    s.writeFile("u.txt", c.line + "\r\n");
    s.press(key::Right, c.rightsToX).type("\x1b" "DM");
    s.press(key::Home).press(key::Ins).type(c.typed);
    s.type("\x1b" "JM");
    s.run({"u.txt"});
    EXPECT_EQ(s.text(), c.after + "\r\n");
    EXPECT_EQ(s.cursorIndex(), c.markerIndex);
  }
}

TEST(Utf8Edit, TheMarkerNeverStandsInsideACharacter) {
  // Bytes that come to make a character around the marker, by typing or by
  // a fill that rewrites the line: the marker goes to the character's start,
  // and Jump to marker lands between characters.
  struct Case {
    const char* what;
    std::string text;
    const char* keys;   // after the marker is set
    std::string after;
    int markerIndex;
  };
  const Case cases[] = {
      {"a lead byte typed before the continuations", "\xB8\xAD" "b\r\n", "\xE4",
       "\xE4\xB8\xAD" "b\r\n", 0},
      {"a fill that drops the blank before a wide character", " \xE4\xB8\xAD" "x\r\nnext\r\n", "\x1b" "BF",
       "\xE4\xB8\xAD" "x next \r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.host.utf8 = true;
    s.writeFile("u.txt", c.text);
    s.press(key::Right).type("\x1b" "DM").press(key::Home);
    if (c.keys[0] == '\x1b') s.press(key::Down);
    s.type(c.keys).type("\x1b" "JM");
    s.run({"u.txt"});
    EXPECT_EQ(s.text(), c.after);
    EXPECT_EQ(s.cursorIndex(), c.markerIndex);
  }
}

TEST(Utf8Edit, CaseConversionOfABlockKeepsEveryCharacterWhole) {
  // Byte text converts bytes 0x80 and up by their low seven bits; in UTF-8
  // text those bytes make up characters, which must come through whole: the
  // accented Latin letters change case, other characters not at all.
  struct Case {
    const char* path;
    std::string line;
    std::string after;
  };
  const Case cases[] = {
      {"CL", "a\xC3\xA9\xE4\xB8\xAD" "z", "A\xC3\x89\xE4\xB8\xAD" "Z"},
      {"CU", "A\xC3\x89\xE4\xB8\xAD" "Z", "a\xC3\xA9\xE4\xB8\xAD" "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Scenario s;
    s.host.utf8 = true;
    s.writeFile("u.txt", c.line + "\r\n");
    s.type("\x1b" "DM").press(key::ShiftRight).type(std::string("\x1b") + c.path);
    s.run({"u.txt"});
    EXPECT_EQ(s.text(), c.after + "\r\n");
    EXPECT_EQ(trimmed(s.host.cellText(3)), c.after);
    EXPECT_EQ(colField(s), "COL=6");
  }
}

TEST(Utf8Edit, TabInReplaceModeStepsOverWholeCharacters) {
  struct Case {
    const char* what;
    std::string line;
    int index;       // the cursor's byte offset after Tab
    const char* col;
  };
  const Case cases[] = {
      {"to the stop at column 8", "\xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9", 10, "COL=9"},
      {"a stop inside a wide character: after it", "abc\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD" "x", 12, "COL=10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.host.utf8 = true;
    s.writeFile("u.txt", c.line + "\r\n");
    s.press(key::Ins).press(key::Tab);
    s.run({"u.txt"});
    EXPECT_EQ(s.text(), c.line + "\r\n");
    EXPECT_EQ(s.cursorIndex(), c.index);
    EXPECT_EQ(colField(s), c.col);
  }
}

}  // namespace
}  // namespace zu::test
