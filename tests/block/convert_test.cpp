// The Convert commands and Block Print on marked texts: the text, cursor and
// marker after each conversion, and the bytes the printer receives.
// Notation of text/text_fixture.h: '^' the marker, '|' the cursor, "\n" a
// CR LF line end.
#include <gtest/gtest.h>

#include <string>

#include "block/convert.h"
#include "state/editor.h"
#include "menu/settings.h"
#include "support/scenario.h"
#include "support/screen_expect.h"
#include "text/text_fixture.h"
#include "text/gap_buffer.h"

namespace zu::test {
namespace {

using Command = CommandResult (*)(Editor&);

// Tab stops: fixed every `interval` columns, or the variable list typed as
// the Define Tabs Variable answer.
struct Stops {
  // Stops fall at multiples of this count, columns counted from 0, so 8 gives 8, 16 and so on.
  // setStops does not use it when variable is set.
  int interval = 8;
  // Column numbers as typed, counted from 1: "5,12" puts stops at columns 5 and 12, which are
  // offsets 4 and 11 on the line.
  const char* variable = nullptr;
};

// Call it after load, which clears the settings made here. The ASSERT leaves only this helper, so
// a failed answer is reported but the calling test still runs its command.
void setStops(TextFixture& f, Stops stops) {
  if (stops.variable != nullptr) {
    // The answer and its Enter must be queued before askTabStops runs, because that call reads
    // them as its input.
    f.host.type(std::string(stops.variable) + "\r");
    ASSERT_EQ(askTabStops(f.ed), kDone);
    return;
  }
  // The interval has to be stored first: fillFixedTabTable gets nothing but the editor and builds
  // the table from the settings it finds there.
  f.ed.active.settings.tabInterval = static_cast<int16_t>(stops.interval);
  fillFixedTabTable(f.ed);
}

// One successful conversion. The marker in before must stand ahead of the cursor, since
// runConversions expects kDone and no message; refused blocks are tested separately. Left out,
// stops means a fixed interval of 8.
struct ConversionCase {
  const char* name;
  Command command;
  const char* before;
  const char* after;
  Stops stops = {};
};

// With utf8 the text is UTF-8, else one byte a character.
void runConversions(std::initializer_list<ConversionCase> cases, bool utf8 = false) {
  // A new fixture for each case keeps tab settings, the modified flag and messages of one case
  // from reaching the next.
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    f.ed.utf8 = utf8;
    f.load(c.before);  // clears the file buffer's settings
    setStops(f, c.stops);
    EXPECT_EQ(c.command(f.ed), kDone);
    EXPECT_EQ(f.marked(), c.after);
    EXPECT_EQ(f.soundness(), "");
    // Expected even where before and after are equal: a conversion that finds nothing to convert
    // still marks the text as modified.
    EXPECT_TRUE(f.ed.active.modified);
    EXPECT_FALSE(f.ed.status.messagePending);
  }
}

// A tab gives as many blanks as are left to the next stop, and at least one. After "a" the column
// is 1, so 7 blanks reach 8; after "abcdefgh" it is already 8, so the tab gives 8 more and reaches
// 16. With stops "5,12" the tabs give 4 blanks to offset 4, 6 from offset 5 to 11, then 4 from 12
// to 16, the next multiple of 8.
TEST(TabsToSpaces, EachTabBecomesTheBlanksUpToItsStop) {
  runConversions({
      {"tab between stops", tabsToSpacesBlock, "^a\tb|", "^a       b|"},
      {"tab at a stop", tabsToSpacesBlock, "^abcdefgh\tx|", "^abcdefgh        x|"},
      {"tab at column 0", tabsToSpacesBlock, "^\tx|", "^        x|"},
      {"two tabs in a row", tabsToSpacesBlock, "^ab\t\tc|", "^ab              c|"},
      {"block from mid-line counts the columns before it", tabsToSpacesBlock, "ab^c\td|", "ab^c     d|"},
      {"columns restart after a line end", tabsToSpacesBlock, "^a\tb\n\tc|\nd", "^a       b\n        c|\nd"},
      {"tabs outside the block stay", tabsToSpacesBlock, "\t^a\tb|\tc", "\t^a       b|\tc"},
      {"fixed interval 4", tabsToSpacesBlock, "^a\tbcde\tf|", "^a   bcde    f|", {4}},
      {"variable stops, then the fixed interval past the last", tabsToSpacesBlock, "^\ta\tb\tc|",
       "^    a      b    c|", {8, "5,12"}},
      {"no tab: only modified", tabsToSpacesBlock, "^abc|", "^abc|"},
  });
}

// A run becomes a tab when it holds at least two blanks and reaches a stop: "abcdef" ends at
// column 6, so two blanks reach 8 and turn into one tab, while the one blank after "abcdefg"
// stays. Blanks directly before a tab just vanish, as that tab ends at the same stop. Columns
// count from the start of the line even when the marker is inside it: in the case with 3 blanks
// before the marker, the 4 after it run from column 4 to 8. A quote or apostrophe stops the
// conversion only until the line ends.
TEST(SpacesToTabs, RunsThatReachAStopBecomeTabs) {
  runConversions({
      {"blanks up to a stop", spacesToTabsBlock, "^a       b|", "^a\tb|"},
      {"two blanks ending at a stop", spacesToTabsBlock, "^abcdef  x|", "^abcdef\tx|"},
      {"eight blanks from a stop", spacesToTabsBlock, "^        x|", "^\tx|"},
      {"sixteen blanks: two tabs", spacesToTabsBlock, "^                x|", "^\t\tx|"},
      {"a single blank before a stop stays", spacesToTabsBlock, "^abcdefg x|", "^abcdefg x|"},
      {"blanks that stop short of a stop stay", spacesToTabsBlock, "^a   b|", "^a   b|"},
      {"blanks closed by a tab", spacesToTabsBlock, "^a  \tb|", "^a\tb|"},
      {"a run reaching past the block is replaced whole", spacesToTabsBlock, "^a   |    b", "^a\t|b"},
      {"blanks before the marker are not looked at", spacesToTabsBlock, "a   ^    b|", "a   ^\tb|"},
      {"after a quote the line keeps its blanks", spacesToTabsBlock, "^s(\"       \")       x\n        y|",
       "^s(\"       \")       x\n\ty|"},
      {"after an apostrophe too", spacesToTabsBlock, "^it's       x\n        y|", "^it's       x\n\ty|"},
      {"blanks before the quote are converted", spacesToTabsBlock, "^a       \"b       \"|", "^a\t\"b       \"|"},
      {"variable stops", spacesToTabsBlock, "^    a      b|", "^\ta\tb|", {8, "5,12"}},
      {"fixed interval 4", spacesToTabsBlock, "^a   b   c|", "^a\tb\tc|", {4}},
  });
}

// The class of a byte is found without its top bit, and the top bit is kept in the result. 0xE1 is
// classed as 0x61, 'a', and goes to 0xC1; 0xE0 is classed as 0x60, the backquote just below 'a',
// and stays.
TEST(CaseConversion, LettersOfTheLowSevenBitClassesOnly) {
  runConversions({
      {"upper", upperCaseBlock, "^Hello, World!|", "^HELLO, WORLD!|"},
      {"lower", lowerCaseBlock, "^Hello, World!|", "^hello, world!|"},
      {"digits, punctuation and the bytes next to the letters stay", upperCaseBlock, "^@AZ`az{09~|",
       "^@AZ`AZ{09~|"},
      {"the same, to lower case", lowerCaseBlock, "^@AZ`az{09~|", "^@az`az{09~|"},
      {"bytes classed like their low seven bits", upperCaseBlock, "^\xE1\xFA\xC1\xDA\xE0\xFB\xC0\xDB|",
       "^\xC1\xDA\xC1\xDA\xE0\xFB\xC0\xDB|"},
      {"high bytes to lower case", lowerCaseBlock, "^\xE1\xFA\xC1\xDA\xE0\xFB\xC0\xDB|",
       "^\xE1\xFA\xE1\xFA\xE0\xFB\xC0\xDB|"},
      {"only the block, line ends untouched", upperCaseBlock, "ab^cd\nef|gh", "ab^CD\nEF|gh"},
  });
}

// UTF-8 text: columns count characters (a wide one two, a byte that is not
// part of a character one), and the Latin-1 letters fold.
TEST(TabsToSpaces, Utf8TextCountsColumnsByCharacters) {
  // The expected blanks are 8 less the columns before the tab. A two-byte letter takes one column
  // and leaves 7 blanks; a wide character takes two and leaves 6, whether it has three bytes or
  // four. A combining mark is not given zero width: with its letter it takes two columns, so 6
  // blanks follow.
  runConversions(
      {
          {"two-byte letter", tabsToSpacesBlock, "^\xC3\xA9\tb|", "^\xC3\xA9       b|"},
          {"three-byte dash", tabsToSpacesBlock, "^a\xE2\x80\x94\tb|", "^a\xE2\x80\x94      b|"},
          {"wide character: two columns", tabsToSpacesBlock, "^\xE4\xB8\xAD\tb|", "^\xE4\xB8\xAD      b|"},
          {"four-byte wide character", tabsToSpacesBlock, "^\xF0\x9F\x98\x80\tb|",
           "^\xF0\x9F\x98\x80      b|"},
          {"combining mark: a column of its own", tabsToSpacesBlock, "^e\xCC\x81\tb|", "^e\xCC\x81      b|"},
          {"invalid bytes: one column each", tabsToSpacesBlock, "^\xE9\xFF\tb|", "^\xE9\xFF      b|"},
          {"truncated sequence: two bytes of their own", tabsToSpacesBlock, "^\xE2\x82\tb|",
           "^\xE2\x82      b|"},
          {"C1 control: two bytes of their own", tabsToSpacesBlock, "^\xC2\x85\tb|", "^\xC2\x85      b|"},
          {"block after accented letters on its line", tabsToSpacesBlock, "\xC3\xA9\xC3\xA9^c\td|",
           "\xC3\xA9\xC3\xA9^c     d|"},
          {"columns restart after a line end", tabsToSpacesBlock, "^\xC3\xA9\n\xE4\xB8\xAD\tc|",
           "^\xC3\xA9\n\xE4\xB8\xAD      c|"},
      },
      true);
}

// The single-blank case adds up 2 columns for the wide character, 1 for the accented letter and 4
// for "abcd": the blank fills column 7 alone and stays. In the byte mode case at the end the
// letter's two bytes take columns 0 and 1, so six of the seven blanks reach the stop at 8 and the
// last one is left behind the tab.
TEST(SpacesToTabs, Utf8TextCountsColumnsByCharacters) {
  runConversions(
      {
          {"two-byte letter, seven blanks to the stop", spacesToTabsBlock, "^\xC3\xA9       b|",
           "^\xC3\xA9\tb|"},
          {"wide character, six blanks", spacesToTabsBlock, "^\xE4\xB8\xAD      b|", "^\xE4\xB8\xAD\tb|"},
          {"a single blank before the stop stays", spacesToTabsBlock, "^\xE4\xB8\xAD\xC3\xA9" "abcd x|",
           "^\xE4\xB8\xAD\xC3\xA9" "abcd x|"},
          {"invalid bytes count a column each", spacesToTabsBlock, "^\xE9\xE9      b|", "^\xE9\xE9\tb|"},
          {"after a quote the line keeps its blanks", spacesToTabsBlock,
           "^\"\xC3\xA9      \"\n\xC3\xA9       y|", "^\"\xC3\xA9      \"\n\xC3\xA9\ty|"},
      },
      true);
  // The same bytes one column each: the blanks end a column later.
  runConversions({
      {"byte mode: the letter takes two columns", spacesToTabsBlock, "^\xC3\xA9       b|", "^\xC3\xA9\t b|"},
  });
}

// Both cases of these letters have two bytes and differ by 0x20 in the second, so the text keeps
// its length. Multiply and divide (U+00D7, U+00F7) are also 0x20 apart, as are sharp s and y
// diaeresis (U+00DF, U+00FF), so a plain range check would wrongly turn one into the other.
// Literals are split as in "\xC3" "a" because a hex escape would otherwise take the following 'a'
// as another digit.
TEST(CaseConversion, Utf8TextFoldsTheLatin1LettersAndNoRawByte) {
  runConversions(
      {
          {"accented words up", upperCaseBlock, "^\xC3\xA9t\xC3\xA9 \xC3\xA0 \xC3\xBEorn|",
           "^\xC3\x89T\xC3\x89 \xC3\x80 \xC3\x9EORN|"},
          {"accented words down", lowerCaseBlock, "^\xC3\x89T\xC3\x89 \xC3\x80 \xC3\x9EORN|",
           "^\xC3\xA9t\xC3\xA9 \xC3\xA0 \xC3\xBEorn|"},
          {"the ends of the range up: U+00E0 and U+00FE", upperCaseBlock, "^\xC3\xA0\xC3\xBE|",
           "^\xC3\x80\xC3\x9E|"},
          {"the ends of the range down: U+00C0 and U+00DE", lowerCaseBlock, "^\xC3\x80\xC3\x9E|",
           "^\xC3\xA0\xC3\xBE|"},
          {"multiply, divide, sharp s and y diaeresis stay, up", upperCaseBlock,
           "^\xC3\x97\xC3\xB7\xC3\x9F\xC3\xBF|", "^\xC3\x97\xC3\xB7\xC3\x9F\xC3\xBF|"},
          {"the same, down", lowerCaseBlock, "^\xC3\x97\xC3\xB7\xC3\x9F\xC3\xBF|",
           "^\xC3\x97\xC3\xB7\xC3\x9F\xC3\xBF|"},
          {"other letters stay: a macron, sigma, a wide character", upperCaseBlock,
           "^\xC4\x81\xCF\x83\xE4\xB8\xADx|", "^\xC4\x81\xCF\x83\xE4\xB8\xADX|"},
          {"Latin-1 bytes are never folded", upperCaseBlock, "^caf\xE9 \xE1\xFA|", "^CAF\xE9 \xE1\xFA|"},
          {"nor to lower case", lowerCaseBlock, "^CAF\xC9 \xC1\xDA|", "^caf\xC9 \xC1\xDA|"},
          {"a lead byte before a letter stays, the letter folds", upperCaseBlock, "^\xC3" "a|", "^\xC3" "A|"},
          {"a lone continuation byte stays", lowerCaseBlock, "^\x89" "A|", "^\x89" "a|"},
          {"only the block", upperCaseBlock, "\xC3\xA9^\xC3\xA9|\xC3\xA9", "\xC3\xA9^\xC3\x89|\xC3\xA9"},
      },
      true);
  // In byte mode the same bytes fold by their low seven bits.
  runConversions({
      {"byte mode: e acute's bytes down", lowerCaseBlock, "^\xC3\xA9|", "^\xE3\xA9|"},
      {"byte mode: Latin-1 bytes up", upperCaseBlock, "^caf\xE9 \xE1\xFA|", "^CAF\xC9 \xC1\xDA|"},
  });
}

// The commands share one signature and one refusal, so a single loop covers them. The text has
// letters, a tab and a run of blanks on both sides of the cursor and marker, which gives a command
// that wrongly went ahead something to change.
TEST(Conversions, RefuseWithoutABlockAndChangeNothing) {
  for (Command command : {upperCaseBlock, lowerCaseBlock, tabsToSpacesBlock, spacesToTabsBlock, printBlock}) {
    TextFixture f;
    f.load("a\t|^b  c");
    EXPECT_EQ(command(f.ed), kDone | kFailed);
    EXPECT_EQ(f.marked(), "a\t|^b  c");
    EXPECT_FALSE(f.ed.active.modified);
    EXPECT_EQ(f.host.rowText(1).substr(0, 46), "Define block begin/end with marker and cursor.");
    // The block is checked before a print job is opened, so a refused print leaves not even an
    // empty job.
    EXPECT_TRUE(f.host.printJobs.empty());
  }
}

// Tabs above the cursor and on its line change the byte count before it but no line ends, so line
// and row must stay. Converting back then has to restore the very same text.
TEST(Conversions, KeepTheCursorLineAndRow) {
  TextFixture f;
  f.load("^\tone\n\ttwo\n\tthree|\nfour", 2);
  EXPECT_EQ(tabsToSpacesBlock(f.ed), kDone);
  EXPECT_EQ(f.ed.active.lineNumber, 3);
  EXPECT_EQ(f.ed.active.cursorRow, 2);
  // Counted from 0: 8 blanks and the 5 letters of "three".
  EXPECT_EQ(f.ed.text.cursorColumn, 13);
  EXPECT_EQ(spacesToTabsBlock(f.ed), kDone);
  EXPECT_EQ(f.marked(), "^\tone\n\ttwo\n\tthree|\nfour");
  EXPECT_EQ(f.ed.active.lineNumber, 3);
  EXPECT_EQ(f.ed.active.cursorRow, 2);
  EXPECT_EQ(f.soundness(), "");
}

TEST(TabsToSpaces, StopsAtTheFirstTabThatDoesNotFit) {
  // 14 free bytes: the first tab (7 blanks) fits, the second does not.
  TextFixture f;
  f.host.machineBytes = 0;  // no more memory: the area keeps its size
  f.load("x\n^a\tb\tc|", 1);
  // Set after load so that it holds for the loaded text. The first tab turns into 7 blanks, a
  // growth of 6 bytes, which leaves 8; the second tab also needs 7 blanks and is refused with
  // those 8.
  f.ed.text.freeCount = 14;
  EXPECT_EQ(tabsToSpacesBlock(f.ed), kDone | kFailed);
  // The work done so far is kept, not undone: the first tab stays expanded and the cursor stops
  // before the second, showing where the conversion ended.
  EXPECT_EQ(f.marked(), "x\n^a       b|\tc");
  EXPECT_EQ(f.ed.text.freeCount, 8);
  EXPECT_EQ(f.host.rowText(1).substr(0, 52), "**** Insufficient free memory for last command. ****");
  EXPECT_EQ(f.host.beeps, 1);
  EXPECT_TRUE(f.ed.status.messagePending);
  EXPECT_EQ(f.soundness(), "");
}

TEST(TabsToSpaces, FromTheMenuWithAlmostNoFreeMemory) {
  // 30,000 bytes of memory leave a text area of 6,281 bytes: FREE=14.
  Scenario s(30000);
  s.host.machineBytes = 0;  // no more memory: the area keeps its size
  s.writeFile("a.txt", std::string(6258, 'z') + "\r\na\tb\tc\r\n");
  s.press(key::Down).press(key::Esc).type("DM").press(key::ShiftRight).press(key::Esc).type("CT");
  EXPECT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(s.text().substr(6260), "a       b\tc\r\n");
  EXPECT_EQ(s.cursorIndex(), 6269);  // before the tab that did not fit
  EXPECT_SCREEN(s.host, 1, R"(
**** Insufficient free memory for last command. ****|
       INSERT    COL=10     LINE=2        CHARS=6273     FREE=8|
)");
  EXPECT_EQ(s.host.beeps, 2);  // the report, and the menu's beep for the failure
}

// ---------------------------------------------------------------------------
// Block Print.

std::string printedBytes(const ScriptedHost& host) {
  // Joining the jobs hides where one ends and the next begins, so tests that care about this check
  // the size of printJobs as well.
  std::string s;
  for (const std::string& job : host.printJobs) s += job;
  return s;
}

// The block is sent between an LF CR before and an LF CR after it. Blanks stand in for the columns
// left of the marker, so the first line keeps its place on paper and its tabs still meet the right
// stops: with the marker at column 12, "mn" ends at 14 and the tab gives 2 blanks to 16.
TEST(PrintBlock, SendsTheBlockFramedByLfCrWithTabsExpanded) {
  struct Case {
    const char* name;
    const char* before;
    const char* printed;
    Stops stops = {};
    bool utf8 = false;
  };
  const Case cases[] = {
      {"from column 12: blanks up to the marker's column", "abcdefghijkl^mn\tx\nyz|",
       "\n\r            mn  x\r\nyz\n\r"},
      {"tabs at and between stops, columns restart on each line", "^a\tb\n\tc\nabcdefgh\td|",
       "\n\ra       b\r\n        c\r\nabcdefgh        d\n\r"},
      {"a marker after a tab", "\t^x|", "\n\r        x\n\r"},
      {"variable stops", "^\ta\tb|", "\n\r    a      b\n\r", {8, "5,12"}},
      {"other bytes as they are", "^a<CR>b<LF>\x01|", "\n\ra\rb\n\x01\n\r"},
      // UTF-8 text: each character its columns, every byte sent as it is.
      {"UTF-8: blanks up to the marker after accented letters", "\xC3\xA9\xC3\xA9^x\ty|",
       "\n\r  x     y\n\r", {}, true},
      {"UTF-8: a wide character before a tab", "^\xE4\xB8\xAD\tb|", "\n\r\xE4\xB8\xAD      b\n\r", {}, true},
      {"UTF-8: invalid bytes a column each", "^\xE9\xC3\tb|", "\n\r\xE9\xC3      b\n\r", {}, true},
      {"byte mode: the same letters two columns each", "\xC3\xA9\xC3\xA9^x\ty|", "\n\r    x   y\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    f.ed.utf8 = c.utf8;
    f.load(c.before);  // clears the file buffer's settings
    setStops(f, c.stops);
    const std::string text = f.marked();
    EXPECT_EQ(printBlock(f.ed), kDone);
    EXPECT_EQ(printedBytes(f.host), c.printed);
    EXPECT_EQ(f.host.printJobs.size(), 1u);  // one job per print
    EXPECT_FALSE(f.host.printJobOpen);       // ended by the test after the last byte
    EXPECT_EQ(f.marked(), text);
    EXPECT_FALSE(f.ed.active.modified);
    // The whole message row is blank: a print that succeeds reports nothing.
    EXPECT_EQ(f.host.rowText(1), std::string(80, ' '));
  }
}

TEST(PrintBlock, APrinterThatIsNotReadyKeepsTheMenuOpen) {
  struct Case {
    const char* name;
    // This flag and the next are copied to the scripted host, and they fail at different times: a
    // missing spooler before a byte has arrived, a refused job only when it is ended, with all its
    // bytes already sent.
    bool missing;
    bool refuses;
    const char* printed;  // what reached the spooler
  };
  const Case cases[] = {
      {"no spooler: found after the leading blanks", true, false, ""},
      {"the spooler refuses the job: found after the last byte", false, true, "\n\r  cd\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    f.host.printerMissing = c.missing;
    f.host.printerRefusesJobs = c.refuses;
    f.load("ab^cd|");
    // kBack in place of the kDone of a refused block is what keeps the menu open, so the user can
    // try again.
    EXPECT_EQ(printBlock(f.ed), kBack | kFailed);
    EXPECT_EQ(printedBytes(f.host), c.printed);
    EXPECT_FALSE(f.host.printJobOpen);
    EXPECT_EQ(f.host.rowText(1).substr(0, 19), "Printer not ready. ");
    EXPECT_EQ(f.host.attributeAt(0, 1), 0x78);
    // The menu keeps the message itself, for one turn.
    EXPECT_FALSE(f.ed.status.messagePending);
    // One failed print counts as one error, however many bytes it had to send.
    EXPECT_EQ(f.ed.files.criticalErrorCount, 1);
    EXPECT_EQ(f.marked(), "ab^cd|");
  }
}

TEST(PrintBlock, EachPrintIsAJobOfItsOwn) {
  TextFixture f;
  f.load("^ab|");
  f.host.printerRefusesJobs = true;
  EXPECT_EQ(printBlock(f.ed), kBack | kFailed);
  f.host.printerRefusesJobs = false;
  EXPECT_EQ(printBlock(f.ed), kDone);  // the count of the failed print is cleared
  // The host also records the refused job, so the successful print is the second entry.
  ASSERT_EQ(f.host.printJobs.size(), 2u);
  EXPECT_EQ(f.host.printJobs[1], "\n\rab\n\r");
}

// No marker is set by the keys, yet the whole text up to End is printed: the block then begins at
// the start of the text.
TEST(PrintBlock, FromTheMenuAFailureBeepsAndStaysInTheBlockMenu) {
  Scenario s;
  s.host.printerRefusesJobs = true;
  s.writeFile("a.txt", "a\tb\r\n");
  s.press(key::End).press(key::Esc).type("BP");
  EXPECT_EQ(s.run({"a.txt"}), -1);  // the keys ran out in the menu
  // The second picture marks the highlighted cells with B: the Print entry, still selected, and
  // the message below it.
  EXPECT_SCREEN(s.host, 0, R"(
Append  Copy  Delete  Fill  Insert  Justify  Print  Write|
Printer not ready.|
)", R"(
                                             BBBBB|
BBBBBBBBBBBBBBBBBB|
)");
  EXPECT_EQ(s.host.beeps, 1);
  ASSERT_EQ(s.host.printJobs.size(), 1u);
  // The text's own CR LF comes right before the closing LF CR, hence the two LFs in a row.
  EXPECT_EQ(s.host.printJobs[0], "\n\ra       b\r\n\n\r");
}

}  // namespace
}  // namespace zu::test
