// The screen expectation helper itself: matches, mismatches and the dump.
#include "support/screen_expect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zu::test {

namespace {

// Checks the screen matcher and the dump on a host whose video memory the tests fill directly. put
// writes a character and its attribute as two bytes a cell, 160 bytes a row, so text running past
// column 79 would land in the next row. The matcher must accept the right grids and refuse a wrong
// letter, cursor mark or attribute; the dump goes back into the matcher, which ties both to one
// format.
void put(ScriptedHost& host, int column, int row, const char* text, uint8_t attribute = 0x07) {
  for (size_t i = 0; text[i]; ++i) {
    host.video()[row * 160 + (column + i) * 2] = static_cast<uint8_t>(text[i]);
    host.video()[row * 160 + (column + i) * 2 + 1] = attribute;
  }
}

}  // namespace

TEST(ScreenExpect, MatchesTextCursorAndAttributes) {
  ScriptedHost host;
  put(host, 0, 1, "Hello", 0x70);
  put(host, 6, 1, "world");
  host.setCursor(6, 2);
  EXPECT_SCREEN(host, 1, R"(
Hello world|
      ^|
)", R"(
JJJJJ|
|
)");
}

TEST(ScreenExpect, ReportsDifferingRowsSideBySide) {
  ScriptedHost host;
  put(host, 0, 3, "abc");
  host.setCursor(0, 4);
  auto wrongText = screenMatches(host, 3, "abd|\n^|\n");
  ASSERT_FALSE(wrongText);
  std::string message = wrongText.message();
  EXPECT_NE(message.find("* 3 abd"), std::string::npos) << message;
  EXPECT_NE(message.find("| abc"), std::string::npos) << message;

  EXPECT_FALSE(screenMatches(host, 3, "abc|\n|\n")) << "an unmarked cursor on a checked row is a mismatch";
  EXPECT_FALSE(screenMatches(host, 3, "abc|\n ^|\n")) << "the cursor marked in the wrong column";
  EXPECT_FALSE(screenMatches(host, 3, "abc|\n", "J|\n")) << "attribute 0x07 where 0x70 is expected";
}

TEST(ScreenExpect, DumpRoundTrips) {
  ScriptedHost host;
  put(host, 10, 0, "title", 0x70);
  put(host, 0, 1, "error", 0x78);
  host.setCursor(3, 1);
  std::string dump = dumpScreen(host, 0, 1);
  // An empty line parts the two grids: split + 1 keeps the newline of the last text row, split + 2
  // starts the attributes.
  size_t split = dump.find("\n\n");
  ASSERT_NE(split, std::string::npos);
  EXPECT_TRUE(screenMatches(host, 0, dump.substr(0, split + 1), dump.substr(split + 2)));
  // The mark hides the o at column 3 of error.
  EXPECT_NE(dump.find("err^r"), std::string::npos);
  EXPECT_NE(dump.find("          JJJJJ"), std::string::npos);
  EXPECT_NE(dump.find("BBBBB"), std::string::npos);
}

}  // namespace zu::test
