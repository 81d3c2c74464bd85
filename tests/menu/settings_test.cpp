// The Define commands through the menu: fixed tab interval, variable tab
// stops and margins, with their refusals and what the Tab key does after.
#include "menu/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menu_fixture.h"
#include "state/editor.h"
#include "editing/editing.h"
#include "text/gap_buffer.h"

namespace zu::test {
namespace {

// One text per command, whatever the reason for the refusal: an answer out of range and one that
// is not a number bring the same message.
const char* const kIntervalMessage = "The fixed tab interval must be between 2 and 100.";
const char* const kStopsMessage = "Enter tab stops as a list of numbers between 1 and 255 separated by commas.";
const char* const kMarginsMessage = "Enter new left margin column, and optionally, right margin and paragraph indent.";

// The message is on row 1 in the highlight attribute.
void expectRefusal(const MenuFixture& m, const char* message) {
  // Used after a refusal, while the prompt is open again on row 0. Only the columns under the
  // message are checked for the highlight.
  EXPECT_EQ(m.row(1), message);
  for (size_t c = 0; c < std::strlen(message); ++c) EXPECT_EQ(m.host.attributeAt(static_cast<int>(c), 1), 0x78);
}

// Entry c holds the smallest multiple of the interval greater than c, so a cursor already on a
// stop moves to the next one: with 10, entry 9 gives 10 but entry 10 gives 20. Where that multiple
// would pass 255 the entry holds the interval itself. With 8, entry 247 gives 248, while entry 248
// would need 256 and gives 8.
TEST(FixedTabTable, StopsAtMultiplesOfTheInterval) {
  MenuFixture m;
  Settings& s = m.ed.active.settings;
  s.tabInterval = 10;
  fillFixedTabTable(m.ed);
  EXPECT_EQ(s.tabTable[0], 10);
  EXPECT_EQ(s.tabTable[9], 10);
  EXPECT_EQ(s.tabTable[10], 20);
  EXPECT_EQ(s.tabTable[245], 250);
  EXPECT_EQ(s.tabTable[250], 10);  // no further stop in the table
  EXPECT_EQ(s.tabTable[255], 10);
  s.tabInterval = 8;
  fillFixedTabTable(m.ed);
  EXPECT_EQ(s.tabTable[247], 248);
  EXPECT_EQ(s.tabTable[248], 8);
}

// ---------------------------------------------------------------------------

TEST(TabInterval, AcceptedAnswerSetsTheIntervalAndTheTabKeyFollows) {
  MenuFixture m;
  // The 4 replaces the offered 8 instead of being added to it, as typing over an offered answer
  // does.
  m.type("DTF").type("4\r").openMenu();
  ASSERT_TRUE(m.closed);
  EXPECT_EQ(m.ed.active.settings.tabInterval, 4);
  EXPECT_EQ(m.ed.active.settings.tabTable[0], 4);
  // From column 5 the next multiple of 4 is 8.
  EXPECT_EQ(nextTabStop(m.ed, 5), 8);
  typeInsert(m.ed, kTab);
  EXPECT_EQ(m.text(), "\t");
  EXPECT_EQ(m.ed.text.cursorColumn, 4);
  typeInsert(m.ed, kTab);
  EXPECT_EQ(m.ed.text.cursorColumn, 8);
}

// Enter on the unchanged value must still fill the table. If the command skipped an interval equal
// to the old one, the zeros would stay and the fixed stops would not come back after variable
// ones.
TEST(TabInterval, OffersTheCurrentValueAndEnterRebuildsTheTable) {
  MenuFixture m;
  m.ed.active.settings.tabTable.fill(0);  // as after variable stops
  m.type("DTF").openMenu();
  EXPECT_EQ(m.row(0), "Enter fixed tab interval. 8");
  MenuFixture n;
  n.ed.active.settings.tabTable.fill(0);
  n.type("DTF").press(key::Enter).openMenu();
  ASSERT_TRUE(n.closed);
  EXPECT_EQ(n.ed.active.settings.tabInterval, 8);
  EXPECT_EQ(n.ed.active.settings.tabTable[3], 8);
}

TEST(TabInterval, RefusedAnswersAreAskedAgain) {
  for (const char* answer : {"1", "101", "", "4,8", "x"}) {
    SCOPED_TRACE(answer);
    MenuFixture m;
    // Backspace removes the offered 8 first; otherwise the empty answer would be the offered value
    // and would be accepted. 1 and 101 lie just outside the range of 2 to 100.
    m.type("DTF").press(key::Backspace).type(answer).press(key::Enter).openMenu();
    EXPECT_FALSE(m.closed);
    EXPECT_EQ(m.host.beeps, 1);
    expectRefusal(m, kIntervalMessage);
    // The prompt offers the interval in force again, not the refused answer.
    EXPECT_EQ(m.row(0), "Enter fixed tab interval. 8");
    EXPECT_EQ(m.ed.active.settings.tabInterval, 8);
  }
  // Corrected at the second asking.
  MenuFixture m;
  m.type("DTF").type("101\r").type("12\r").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.ed.active.settings.tabInterval, 12);
}

TEST(TabInterval, EscapeGoesBackToTheTabsMenu) {
  MenuFixture m;
  m.type("DTF").type("5").press(key::Esc).openMenu();
  EXPECT_FALSE(m.closed);
  EXPECT_EQ(m.row(0), "Fixed  Variable");
  EXPECT_EQ(m.highlighted(), "Fixed");
  EXPECT_EQ(m.ed.active.settings.tabInterval, 8);
}

// ---------------------------------------------------------------------------

TEST(TabStops, ListedColumnsThenTheFixedInterval) {
  // Columns are typed counting from 1 and kept counting from 0, so 5, 10 and 20 are reached as 4,
  // 9 and 19. Past the last one nextTabStop falls back to multiples of the interval 8: 24 from 19,
  // and 32 from 30.
  MenuFixture m;
  m.type("DTV").type("5,10,20\r").openMenu();
  ASSERT_TRUE(m.closed);
  EXPECT_EQ(nextTabStop(m.ed, 0), 4);
  EXPECT_EQ(nextTabStop(m.ed, 4), 9);
  EXPECT_EQ(nextTabStop(m.ed, 9), 19);
  EXPECT_EQ(nextTabStop(m.ed, 19), 24);  // past the last stop: every 8
  EXPECT_EQ(nextTabStop(m.ed, 30), 32);

  // The Tab key goes from stop to stop; past the last one it starts a new
  // line and tabs on it.
  for (int i = 0; i < 3; ++i) typeInsert(m.ed, kTab);
  EXPECT_EQ(m.ed.text.cursorColumn, 19);
  typeInsert(m.ed, kTab);
  EXPECT_EQ(m.text(), "\t\t\t\r\n\t");
  EXPECT_EQ(m.ed.text.cursorColumn, 4);
  EXPECT_EQ(m.ed.active.lineNumber, 2);
}

// Stop 7 is column 6 counting from 0, hence six blanks and no tab character.
TEST(TabStops, WithoutTabsTheTabKeyPutsBlanksToTheStop) {
  MenuFixture m;
  m.type("DN").openMenu();
  m.type("DTV").type("7\r").openMenu();
  typeInsert(m.ed, kTab);
  EXPECT_EQ(m.text(), "      ");
  EXPECT_EQ(m.ed.text.cursorColumn, 6);
}

TEST(TabStops, OrderDoesNotMatterAndTheListIsOfferedAgain) {
  MenuFixture a;
  a.type("DTV").type("5,20\r").openMenu();
  MenuFixture b;
  b.type("DTV").type("20,5\r").openMenu();
  // The tables are equal although the lists were typed in different order. The list text itself is
  // kept as typed, which is why the prompt later offers "20,5".
  EXPECT_EQ(a.ed.active.settings.tabTable, b.ed.active.settings.tabTable);
  // Past the last stop, a Tab without tabs starts a new line and blanks
  // up to its first stop.
  b.ed.active.settings.useTabs = 0;
  // Three Tabs: 4 blanks to the first stop, 15 more to column 19, then a line break and 4 blanks.
  for (int i = 0; i < 3; ++i) typeInsert(b.ed, kTab);
  EXPECT_EQ(b.text(), std::string(19, ' ') + "\r\n" + std::string(4, ' '));
  b.type("DTV").openMenu();
  EXPECT_EQ(b.row(0), "Enter tab columns:  20,5");
}

TEST(TabStops, EmptyAnswerLeavesTheTable) {
  MenuFixture m;
  m.type("DTV").type("5,10\r").openMenu();
  // auto makes a copy, so the later comparison is against the state before the second command.
  auto table = m.ed.active.settings.tabTable;
  // One Backspace clears the whole offered list. Had it removed only the last character, Enter
  // would have set the stops 5 and 1.
  m.type("DTV").press(key::Backspace).press(key::Enter).openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.ed.active.settings.tabTable, table);
  EXPECT_EQ(m.host.beeps, 0);
}

TEST(TabStops, RefusedListsAreOfferedForCorrection) {
  for (const char* answer : {"0", "256", "5,-3", "5;10", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21"}) {
    SCOPED_TRACE(answer);
    MenuFixture m;
    auto table = m.ed.active.settings.tabTable;
    m.type("DTV").type(answer).press(key::Enter).openMenu();
    EXPECT_FALSE(m.closed);
    EXPECT_EQ(m.host.beeps, 1);
    expectRefusal(m, kStopsMessage);
    // Unlike the interval prompt, this one offers the refused list itself, so a long list need not
    // be typed again. The table stays untouched until a list is accepted.
    EXPECT_EQ(m.row(0), std::string("Enter tab columns:  ") + answer);
    EXPECT_EQ(m.ed.active.settings.tabTable, table);
  }
}

TEST(TabStops, EscapeChangesNothing) {
  MenuFixture m;
  auto table = m.ed.active.settings.tabTable;
  m.type("DTV").type("5").press(key::Esc).openMenu();
  EXPECT_EQ(m.row(0), "Fixed  Variable");
  EXPECT_EQ(m.highlighted(), "Variable");
  EXPECT_EQ(m.ed.active.settings.tabTable, table);
  // The typed 5 is not stored either, so a later prompt would not offer an abandoned list.
  EXPECT_STREQ(m.ed.settingsState.tabStopList.data(), "");
}

// ---------------------------------------------------------------------------

struct MarginCase {
  // Typed counting from 1, while the three expected fields below count from 0: "1,70,6" is stored
  // as 0, 69 and 5.
  const char* answer;
  int16_t left, right, indent;
};

// The paragraph indent follows the left margin when it is not given, as in "10,11", which stores
// 9, 10 and 9. A right margin that is not given stays as it was, so "100" is accepted and leaves
// the left margin at 99 and the right at 64.
TEST(Margins, AcceptedAnswers) {
  const MarginCase cases[] = {
      {"10", 9, 64, 9},      // one number: left margin and indent only
      {"10,11", 9, 10, 9},   //
      {"1,70,6", 0, 69, 5},  //
      {"100", 99, 64, 99},   // not compared with the right margin
      {"9999", 9998, 64, 9998},
  };
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(c.answer);
    MenuFixture m;
    m.type("DP").type(c.answer).press(key::Enter).openMenu();
    const Settings& s = m.ed.active.settings;
    ASSERT_TRUE(m.closed);
    EXPECT_EQ(s.leftMargin, c.left);
    EXPECT_EQ(s.rightMargin, c.right);
    EXPECT_EQ(s.paragraphIndent, c.indent);
  }
}

// The prompt adds back the 1 taken off when storing, so 3,40,5 comes back as typed.
TEST(Margins, OffersTheCurrentValues) {
  MenuFixture m;
  m.type("DP").openMenu();
  EXPECT_EQ(m.row(0), "Enter left margin, right margin, paragraph indent. 1,65,1");
  MenuFixture n;
  n.type("DP").type("3,40,5\r").openMenu();
  n.type("DP").openMenu();
  EXPECT_EQ(n.row(0), "Enter left margin, right margin, paragraph indent. 3,40,5");
}

TEST(Margins, RefusedAnswersAreAskedAgainWithTheCurrentValues) {
  // The right margin must be greater than the left: "10,10" is refused where "10,11" is accepted.
  // Single numbers run from 1 to 9999, so 0 and 10000 fall just outside. More than three numbers,
  // a lone comma and a letter are refused too.
  for (const char* answer : {"10,5", "10,10", "9999,9999", "0", "10000", "1,2,3,4", ",", "a"}) {
    SCOPED_TRACE(answer);
    MenuFixture m;
    m.type("DP").type(answer).press(key::Enter).openMenu();
    EXPECT_FALSE(m.closed);
    EXPECT_EQ(m.host.beeps, 1);
    expectRefusal(m, kMarginsMessage);
    EXPECT_EQ(m.row(0), "Enter left margin, right margin, paragraph indent. 1,65,1");
    // 0 and 64 are the offered 1 and 65, so a refused answer stored nothing, not even a valid left
    // margin such as the 10 in "10,5".
    EXPECT_EQ(m.ed.active.settings.leftMargin, 0);
    EXPECT_EQ(m.ed.active.settings.rightMargin, 64);
  }
}

TEST(Margins, EmptyAnswerAndEscapeChangeNothing) {
  MenuFixture m;
  // Backspace clears the offered values, and Enter on the empty answer counts as done: the menu
  // closes. Escape instead drops the typed 20 and returns to the Define menu. Neither may touch
  // the margins.
  m.type("DP").press(key::Backspace).press(key::Enter).openMenu();
  EXPECT_TRUE(m.closed);
  MenuFixture n;
  n.type("DP").type("20").press(key::Esc).openMenu();
  EXPECT_FALSE(n.closed);
  EXPECT_EQ(n.highlighted(), "Paragraph");
  for (const MenuFixture* f : {&m, &n}) {
    EXPECT_EQ(f->ed.active.settings.leftMargin, 0);
    EXPECT_EQ(f->ed.active.settings.rightMargin, 64);
    EXPECT_EQ(f->ed.active.settings.paragraphIndent, 0);
  }
}

}  // namespace
}  // namespace zu::test
