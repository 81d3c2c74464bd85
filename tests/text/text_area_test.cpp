// The text area grows when a load, typing, a block, a replacement, a merge or
// the second file needs more room than it has; /M n keeps it at its size with
// every refusal, and so does a machine that cannot give the memory.
#include <gtest/gtest.h>

#include <string>

#include "startup/startup.h"
#include "support/scenario.h"
#include "state/text_form.h"
#include "text/gap_buffer.h"

namespace zu::test {
namespace {

// The smallest start: a text area of 1,000 bytes, FREE=997 with no text.
constexpr int32_t kSmall = kShellReserve + kMinimumRequest;
constexpr const char* kMemoryReport = "**** Insufficient free memory for last command. ****";

// The parked file buffer's text as it lies compacted in the text area.
std::string parkedText(Editor& ed) {
  const HugePtr first = ed.windows.parkedStart;
  const HugePtr endMark = first == ed.textAreaStart ? ed.text.textBase - 2 : ed.block.blockStart - 1;
  const char* m = reinterpret_cast<const char*>(ed.memory.data());
  return std::string(m + first.at + 2, m + endMark.at);
}

// Long texts compared without printing them: the sizes and the first
// difference.
::testing::AssertionResult same(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << got.size() << " bytes, " << want.size() << " expected, first difference at "
                                       << i << ": \"" << got.substr(i, 20) << "\" for \"" << want.substr(i, 20) << "\"";
}

std::string sound(Editor& ed) { return checkInvariants(ed) + checkTextArea(ed); }

std::string sizes(Scenario& s) { return s.cells(2, 42, 67); }

// From a text area of 1,000 bytes through each kind of insertion, each of
// which needs more than the gap holds; both texts and the block survive
// every move of the block, and the texts are saved whole.
TEST(TextArea, GrowsForEachKindOfInsertion) {
  Scenario s(kSmall);
  const std::string t = std::string(990, 'x') + "abcdefgh";
  s.writeFile("a.txt", std::string(990, 'x'));
  // Typing: 5 bytes fill the gap down to 2, the sixth grows the area to one
  // and a half times the 5,717 bytes then needed: 8,575, 2,859 more.
  s.press(key::End).type("abcdefgh");
  ASSERT_EQ(s.run({"a.txt"}), -1);
  EXPECT_TRUE(same(s.text(), t));
  EXPECT_EQ(sizes(s), "CHARS=998      FREE=2858  ");
  EXPECT_EQ(s.host.allocations, 2);  // the start's block and one growth
  EXPECT_EQ(sound(s.ed), "");

  // A block of the whole text, inserted twice: the second insert grows the
  // area to 1.5 x 8,713 = 13,069.
  s.press(key::Esc).type("JB").press(key::Esc).type("DM").press(key::Esc).type("JE");
  s.press(key::Esc).type("BC").press(key::Esc).type("BI").press(key::Esc).type("BI");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_TRUE(same(s.text(), t + t + t));
  EXPECT_EQ(sizes(s), "CHARS=2994     FREE=4358  ");
  EXPECT_EQ(s.host.allocations, 3);
  EXPECT_EQ(sound(s.ed), "");

  // Replace All of 2,970 x by xxxx needs 8,910 more bytes.
  s.press(key::Esc).type("JB").press(key::Esc).type("Rx\rxxxx\rA");
  ASSERT_EQ(s.resume(), -1);
  const std::string u = std::string(3960, 'x') + "abcdefgh";
  EXPECT_TRUE(same(s.text(), u + u + u));
  EXPECT_EQ(s.row(1).find("Insufficient"), std::string::npos);
  EXPECT_GT(s.host.allocations, 3);
  EXPECT_EQ(sound(s.ed), "");

  // A second file larger than the room, and a merge into it, with the first
  // text parked below.
  const std::string b(20000, 'b');
  std::string c;
  for (int i = 0; i < 2000; ++i) c += "c" + std::to_string(i) + "\n";
  s.writeFile("b.txt", b);
  s.writeFile("c.txt", c);
  int before = s.host.allocations;
  s.press(key::Esc).type("FOb.txt\r").press(key::Esc).type("FMc.txt\r");
  ASSERT_EQ(s.resume(), -1);
  std::string cInText;
  for (int i = 0; i < 2000; ++i) cInText += "c" + std::to_string(i) + "\r\n";
  EXPECT_TRUE(same(s.text(), cInText + b));
  EXPECT_TRUE(same(parkedText(s.ed), u + u + u));
  EXPECT_GT(s.host.allocations, before);
  EXPECT_EQ(sound(s.ed), "");

  // Back to the first, the second now parked above it: a merge of the
  // second file into the first grows the area under the parked text.
  before = s.host.allocations;
  s.press(key::Esc).type("FO").press(key::Esc).type("JE").press(key::Esc).type("FMb.txt\r");
  s.press(key::Esc).type("FMb.txt\r").press(key::Esc).type("FMb.txt\r");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_TRUE(same(s.text(), u + u + u + b + b + b));
  EXPECT_TRUE(same(parkedText(s.ed), cInText + b));
  EXPECT_GT(s.host.allocations, before);
  EXPECT_EQ(sound(s.ed), "");

  // Both are saved whole, and the block buffer still holds its text.
  s.press(key::Esc).type("FU").press(key::Esc).type("FO").press(key::Esc).type("FWd.txt\r");
  s.press(key::Esc).type("JE").press(key::Esc).type("BI");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_TRUE(same(s.readFile("a.txt"), u + u + u + b + b + b));
  EXPECT_TRUE(same(s.readFile("d.txt"), c + b));  // in the second file's own form
  EXPECT_TRUE(same(s.text(), cInText + b + t));
  EXPECT_EQ(sound(s.ed), "");
}

// A Unix file that fits the grown area only before its LFs take their CRs
// grows it again, keeping the bytes read.
TEST(TextArea, GrowsAgainForTheCrsOfAUnixFile) {
  Scenario s(kSmall);
  s.writeFile("e.txt", std::string(6000, '\n'));
  ASSERT_EQ(s.run({"e.txt"}), -1);
  std::string expected;
  for (int i = 0; i < 6000; ++i) expected += "\r\n";
  EXPECT_TRUE(same(s.text(), expected));
  // 6,006 bytes asked of 997 free: the area grows to 1.5 x 10,725 = 16,087;
  // the 6,000 CRs then need 12,006 bytes with the 6,000 read kept: 34,087.
  EXPECT_EQ(sizes(s), "CHARS=12000    FREE=17368 ");
  EXPECT_EQ(s.host.allocations, 3);
  EXPECT_EQ(sound(s.ed), "");
}

// Files larger than the design's area are read into the top of the gap and
// widened there: each form, an end mark, LFs alone (more CRs than the grown
// area has room for), and a merge.
TEST(TextArea, LargeFilesLoadWhole) {
  auto withCrs = [](const std::string& lf) {
    std::string crLf;
    for (char ch : lf) {
      if (ch == '\n') crLf += '\r';
      crLf += ch;
    }
    return crLf;
  };
  std::string source;
  for (int i = 0; source.size() < 1500000; ++i) source += i % 7 == 0 ? "\n" : "line " + std::to_string(i) + " of the text\n";
  const std::string dos = withCrs(source);
  const std::string marked = source.substr(0, 1200000) + "\x1A" + "after the mark\n";
  const std::string feeds(1200000, '\n');
  struct Case {
    const char* what;
    std::string onDisc;
    std::string text;      // as the editor holds it
    bool named;            // false: the text after an end mark was left out
    int64_t sizeChange = 0;  // the size told is off by this: the file changed meanwhile
  };
  const Case cases[] = {
      {"unix", source, dos, true},
      {"dos", dos, dos, true},
      {"end mark", marked, withCrs(source.substr(0, 1200000)), false},
      {"line feeds alone", feeds, withCrs(feeds), true},
      {"grown after its size was told", source, dos, true, -300000},
      {"shrunk after its size was told", source, dos, true, 300000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.host.fileSizeChange = c.sizeChange;
    s.writeFile("big.txt", c.onDisc);
    s.press(key::End);
    ASSERT_EQ(s.run({"big.txt"}), -1);
    EXPECT_TRUE(same(s.text(), c.text));
    int lines = 1;
    for (char ch : c.text) lines += ch == '\n';
    EXPECT_EQ(s.ed.active.lineNumber, lines);
    EXPECT_EQ(s.ed.active.name[0] != 0, c.named);
    EXPECT_EQ(s.ed.active.textForm, c.what == std::string("dos") ? TextForm::Dos : TextForm::Unix);
    EXPECT_EQ(sound(s.ed), "");
  }

  Scenario s;
  s.writeFile("small.txt", "ab\ncd\n");
  s.writeFile("big.txt", source);
  s.press(key::Right).press(key::Esc).type("FMbig.txt\r");
  ASSERT_EQ(s.run({"small.txt"}), -1);
  EXPECT_TRUE(same(s.text(), "a" + dos + "b\r\ncd\r\n"));
  EXPECT_EQ(sound(s.ed), "");
}

// On a line of 100,000 columns the keys near the cursor take their columns
// from the cursor, not from the line start: the row and COL= as a short line
// would show them, a tab at the line start included.
TEST(TextArea, KeysAtTheEndOfALongLine) {
  Scenario s;
  s.writeFile("long.txt", "\t" + std::string(99990, 'a') + "0123456789\nnext\n");
  s.press(key::ShiftRight).type("XY").press(key::Left, 3).press(key::Right).type("z");
  ASSERT_EQ(s.run({"long.txt"}), -1);
  // The cursor after the 9 and the z, at column 100,010 (COL= keeps four
  // digits); the view starts at column 99,941, so the 0 at 99,999 is on
  // screen column 58.
  EXPECT_EQ(s.cells(2, 17, 24), "COL=0010");
  EXPECT_EQ(s.row(3), std::string(58, 'a') + "0123456789zXY" + std::string(9, ' '));
  EXPECT_EQ(s.host.cursorColumn(), 69);
  EXPECT_TRUE(same(s.text(), "\t" + std::string(99990, 'a') + "0123456789zXY\r\nnext\r\n"));
}

// With /M n the area keeps its size and every refusal, however much memory
// the machine has: typing, a merge, a second file and a load.
TEST(TextArea, FixedByTheMemoryOption) {
  Scenario s(kSmall * 4);
  ASSERT_GT(s.host.machineBytes, 100000000);
  s.writeFile("a.txt", std::string(19990, 'x'));  // /M20: 20,000 bytes, FREE=7 with this file
  s.press(key::End).type("abcdef");
  ASSERT_EQ(s.run({"/M20", "a.txt"}), -1);
  EXPECT_TRUE(same(s.text(), std::string(19990, 'x') + "abcde"));
  EXPECT_EQ(s.row(1).substr(0, 52), kMemoryReport);
  EXPECT_EQ(sizes(s), "CHARS=19995    FREE=2     ");

  s.writeFile("big.txt", std::string(30000, 'y'));
  for (const char* keys : {"\x1b" "FMbig.txt\r", "\x1b" "FOabc\r"}) {
    SCOPED_TRACE(keys);
    s.type(keys);
    ASSERT_EQ(s.resume(), -1);
    EXPECT_EQ(s.row(1).substr(0, 52), kMemoryReport);
    EXPECT_TRUE(same(s.text(), std::string(19990, 'x') + "abcde"));
    EXPECT_EQ(s.ed.windows.bufferCount, 1);
  }
  EXPECT_EQ(s.host.allocations, 1);
  EXPECT_EQ(sound(s.ed), "");

  Scenario t(kSmall * 4);
  t.writeFile("big.txt", std::string(30000, 'y'));
  ASSERT_EQ(t.run({"/M20", "big.txt"}), -1);
  EXPECT_EQ(t.row(1).substr(0, 52), kMemoryReport);
  EXPECT_TRUE(same(t.text(), ""));  // nothing cut: no part of the file is kept
  EXPECT_EQ(t.host.allocations, 1);
}

// The machine's memory bounds the growth: with too little for one and a half
// times the need the area grows to just the need, with less it refuses, and
// an allocation that fails is the same refusal. Nothing is cut.
TEST(TextArea, TheMachineBoundsTheGrowth) {
  // What the rest of the system keeps of the machine's memory: 64 MiB.
  constexpr int64_t kReserve = int64_t{64} << 20;
  struct Case {
    const char* what;
    int64_t machine;       // the machine's available memory
    int failAllocations;   // of the growth's allocations
    const char* fields;    // the size fields after the start-up load
    int allocations;
  };
  // A 20,000-byte file asks 20,006 bytes of 997 free: 24,725 at least
  // (13,725 more, and the 4,719 in use copied); 1.5 times is 37,087.
  const Case cases[] = {
      {"room for 1.5 times", kReserve + 40000, 0, "CHARS=20000    FREE=12368 ", 2},
      {"room for the need only", kReserve + 30000, 0, "CHARS=20000    FREE=6     ", 2},
      {"room for less", kReserve + 18000, 0, "CHARS=0        FREE=997   ", 1},
      {"the first allocation fails", kReserve + 40000, 1, "CHARS=20000    FREE=6     ", 3},
      {"every allocation fails", kReserve + 40000, 2, "CHARS=0        FREE=997   ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(kSmall);
    s.host.machineBytes = c.machine;
    s.writeFile("a.txt", "");
    s.writeFile("big.txt", std::string(20000, 'z'));
    ASSERT_EQ(s.run({"a.txt"}), -1);
    s.host.failAllocations = c.failAllocations;
    s.type("\x1b" "FEbig.txt\r");
    ASSERT_EQ(s.resume(), -1);
    EXPECT_EQ(sizes(s), c.fields);
    const bool refused = std::string(c.fields).starts_with("CHARS=0 ");
    EXPECT_TRUE(same(s.text(), refused ? "" : std::string(20000, 'z')));
    EXPECT_EQ(s.row(1).substr(0, 52), refused ? kMemoryReport : "Editing file big.txt" + std::string(32, ' '));
    EXPECT_EQ(s.host.allocations, c.allocations);
    EXPECT_EQ(sound(s.ed), "");
  }
}

// An allocation the system refuses at the start is the start's memory message.
TEST(TextArea, AFailedFirstAllocationEndsTheStart) {
  Scenario s(kSmall);
  s.host.failAllocations = 1;
  EXPECT_EQ(s.run({}), kExitNoMemory);
  EXPECT_EQ(s.host.printed, "***Insufficient memory for ZU***\n\r");
}

}  // namespace
}  // namespace zu::test
