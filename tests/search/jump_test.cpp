// Jump Line and Jump Marker, and the moves under them, driven through the menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/scenario.h"
#include "text/gap_buffer.h"

namespace zu::test {
namespace {

// Ten lines "L1".."L10"; the cursor starts at the top.
std::string tenLines() {
  std::string s;
  for (int i = 1; i <= 10; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

TEST(JumpLine, AnswersAndWhereTheCursorLands) {
  struct Case {
    const char* keys;   // after the cursor was put on line 4, column 2
    int line;           // lineNumber afterwards
    int cursorIndex;    // offset of the cursor in the text
    int beeps;
    const char* row0;   // what row 0 shows when the keys ran out
  };
  const Case cases[] = {
      {"\x1bJL1\r", 1, 0, 0, ""},
      {"\x1bJL7\r", 7, 24, 0, ""},
      {"\x1bJL99\r", 11, 41, 0, ""},                       // beyond the last line: the (empty) last line's start
      {"\x1bJL4\r", 4, 13, 0, ""},                         // its own line: the column stays
      {"\x1bJL   \r", 4, 13, 0, ""},                       // blanks only: nothing moves
      {"\x1bJL\r", 4, 13, 0, ""},                          // empty answer
      {"\x1bJL0\r", 4, 13, 1, "Jump to what line number? 0"},   // refused, asked again offering it
      {"\x1bJL-5\r", 4, 13, 1, "Jump to what line number? -5"},
      {"\x1bJL12x\r", 4, 13, 1, "Jump to what line number? 12x"},
      {"\x1bJL1 2\r", 4, 13, 1, "Jump to what line number? 1 2"},
      {"\x1bJL32768\r", 11, 41, 0, ""},                    // line numbers are 32-bit
      {"\x1bJL2147483647\r", 11, 41, 0, ""},
      {"\x1bJL2147483648\r", 4, 13, 1, "Jump to what line number? 2147483648"},
      {"\x1bJL0\r\b2\r", 2, 4, 1, ""},                     // corrected after the refusal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Scenario s;
    s.writeFile("t.txt", tenLines());
    s.press(key::Down, 3).press(key::Right);
    s.type(c.keys);
    s.run({"t.txt"});
    EXPECT_EQ(s.ed.active.lineNumber, c.line);
    EXPECT_EQ(s.cursorIndex(), c.cursorIndex);
    EXPECT_EQ(s.host.beeps, c.beeps);
    if (c.row0[0] != 0) {
      EXPECT_EQ(s.row(0).substr(0, std::string(c.row0).size()), c.row0);
    }
    EXPECT_EQ(s.row(1).find("Jump"), std::string::npos) << "a refusal is never a message";
  }
}

// Line numbers are 32-bit: a text of 40,000 lines (more than the design's
// area held, so the area grows) is reached line by line and at its end.
TEST(JumpLine, BeyondTheSixteenBitNumbers) {
  std::string text;
  for (int i = 1; i <= 40000; ++i) text += "L" + std::to_string(i) + "\n";
  struct Case {
    const char* from;   // the line jumped to first
    const char* answer;
    int32_t line;
    const char* shown;  // the cursor's line as the window shows it
  };
  for (const Case& c : {Case{"1", "32768", 32768, "L32768"}, Case{"1", "40000", 40000, "L40000"},
                        Case{"1", "2147483647", 40001, ""}, Case{"1", "39999", 39999, "L39999"},
                        Case{"40000", "3", 3, "L3"}, Case{"2147483647", "1", 1, "L1"},
                        Case{"35000", "2000", 2000, "L2000"}, Case{"2000", "35000", 35000, "L35000"}}) {
    SCOPED_TRACE(std::string(c.from) + " then " + c.answer);
    Scenario s;
    s.writeFile("t.txt", text);
    s.type(std::string("\x1bJL") + c.from + "\r");
    s.type(std::string("\x1bJL") + c.answer + "\r");
    ASSERT_EQ(s.run({"t.txt"}), -1);
    EXPECT_EQ(s.ed.active.lineNumber, c.line);
    EXPECT_EQ(s.host.beeps, 0);
    EXPECT_EQ(s.row(3 + s.ed.active.cursorRow).substr(0, 8), std::string(c.shown) + std::string(8 - std::strlen(c.shown), ' '));
    std::string field = "LINE=" + std::to_string(c.line);
    field.resize(11, ' ');
    EXPECT_EQ(s.cells(2, 28, 38), field);
  }
}

// Across more than 64 KB of a long text, the window at the line is drawn
// and shown before the text is carried across: what is shown is the screen
// the jump leaves. A short jump moves the text first and shows nothing.
TEST(JumpLine, AFarJumpShowsItsScreenBeforeMovingTheText) {
  std::string text;
  for (int i = 1; i <= 40000; ++i) text += "L" + std::to_string(i) + "\n";
  struct Case {
    const char* from;
    const char* answer;
    int32_t line;
    int shown;
  };
  for (const Case& c : {Case{"1", "30000", 30000, 1}, Case{"1", "2147483647", 40001, 1}, Case{"35000", "2000", 2000, 1},
                        Case{"40000", "1", 1, 1}, Case{"30000", "30010", 30010, 0}, Case{"30000", "29000", 29000, 0}}) {
    SCOPED_TRACE(std::string(c.from) + " then " + c.answer);
    Scenario s;
    s.writeFile("t.txt", text);
    s.type(std::string("\x1bJL") + c.from + "\r");
    s.run({"t.txt"});
    s.host.screensShown = 0;
    s.type(std::string("\x1bJL") + c.answer + "\r");
    s.resume();
    EXPECT_EQ(s.ed.active.lineNumber, c.line);
    EXPECT_EQ(s.host.screensShown, c.shown);
    if (c.shown > 0) {
      ASSERT_EQ(s.host.shownVideo.size(), static_cast<size_t>(80 * 25 * 2));
      EXPECT_EQ(std::memcmp(s.host.shownVideo.data(), s.host.video(), 80 * 25 * 2), 0);
    }
    const std::string want = c.line <= 40000 ? "L" + std::to_string(c.line) : "";
    EXPECT_EQ(s.row(3 + s.ed.active.cursorRow).substr(0, 8), want + std::string(8 - want.size(), ' '));
    EXPECT_EQ(s.cursorIndex(), static_cast<int32_t>(text.find("L" + std::to_string(c.line) + "\n") == std::string::npos
                                                      ? text.size() + 40000
                                                      : text.find("L" + std::to_string(c.line) + "\n") + c.line - 1));
  }
}

TEST(JumpLine, FarJumpCentresTheLine) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  Scenario s;
  s.writeFile("t.txt", text);
  s.type("\x1bJL60\r");
  s.run({"t.txt"});
  // Two rows above the middle of the 22-row window: row 3 + 9.
  EXPECT_EQ(s.cells(3 + 9, 0, 7), "line 60 ");
  EXPECT_EQ(s.cells(3, 0, 7), "line 51 ");
  EXPECT_EQ(s.cells(2, 28, 35), "LINE=60 ");
}

TEST(JumpMarker, LandsOnTheMarkedCharacterAfterInsertionsBeforeIt) {
  Scenario s;
  s.writeFile("t.txt", tenLines());
  // Marker on "L5", then text typed on line 2, then back to the top.
  s.press(key::Down, 4).type("\x1b" "DM").press(key::Up, 3).type("new\r").press(key::Home);
  s.type("\x1bJM");
  s.run({"t.txt"});
  EXPECT_EQ(s.ed.active.lineNumber, 6);
  EXPECT_EQ(s.text().substr(static_cast<size_t>(s.cursorIndex()), 2), "L5");
  EXPECT_EQ(checkInvariants(s.ed), "");
}

}  // namespace
}  // namespace zu::test
