// Two file buffers in the one text area: File Other opens the second and
// switches between them, Quit and Save+exit drop one; after every switch both
// texts and both cursors are compared with a reference kept by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/windows.h"
#include "support/editor_fixture.h"
#include "support/scenario.h"
#include "support/screen_expect.h"
#include "startup/startup.h"
#include "text/gap_buffer.h"
#include "text/file_buffers.h"

namespace zu::test {
namespace {

// The parked file buffer as it lies compacted in the text area.
struct Parked {
  std::string text;
  int32_t cursor = 0;  // offset of its cursor in text
};

Parked parkedOf(Editor& ed) {
  const HugePtr first = ed.windows.parkedStart;
  const HugePtr endMark = first == ed.textAreaStart ? ed.text.textBase - 2 : ed.block.blockStart - 1;
  const char* m = reinterpret_cast<const char*>(ed.memory.data());
  return {std::string(m + first.at + 2, m + endMark.at), ed.windows.saveArea.cursorOffset - 2};
}

// What the test expects of one file buffer: its text and where its cursor is.
struct Reference {
  std::string text;
  int32_t cursor = 0;
};

// Offset of (line, column) in text, lines and columns counted from 1 and 0;
// no tabs in these texts.
int32_t offsetOf(const std::string& text, int line, int column) {
  size_t at = 0;
  for (int l = 1; l < line; ++l) at = text.find("\r\n", at) + 2;
  return static_cast<int32_t>(at) + column;
}

// Puts the cursor on (line, column) of the active text with the keys a user
// would press: Home, Down, Right.
void placeCursor(Scenario& s, int line, int column) {
  s.press(key::Home).press(key::Down, line - 1).press(key::Right, column);
}

void expectBoth(Scenario& s, const Reference& active, const Reference& parked, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(s.text(), active.text);
  EXPECT_EQ(s.cursorIndex(), active.cursor);
  ASSERT_EQ(s.ed.windows.bufferCount, 2);
  Parked p = parkedOf(s.ed);
  EXPECT_EQ(p.text, parked.text);
  EXPECT_EQ(p.cursor, parked.cursor);
  EXPECT_EQ(checkInvariants(s.ed), "");
}

std::string numberedLines(const char* stem, int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += stem + std::to_string(i) + "\r\n";
  return s;
}

// One visit to a file buffer: the cursor is put on (line, column), `typed`
// is typed there, then File Other switches to the other file buffer.
struct Visit {
  int line;
  int column;
  const char* typed;
};

struct SwitchCase {
  const char* name;
  std::string first;    // a.txt
  std::string second;   // b.txt; nullptr-like "-" : no such file (a new, empty buffer)
  std::vector<Visit> visits;  // alternately in a.txt (first), b.txt, a.txt, ...
};

// Every move of the switch: the parked text's cursor before, at and after
// the active text's cursor (as offsets and as positions in the text area, for
// both the parked-below and the parked-above layout, which alternate), and
// empty texts.
TEST(SwitchFileBuffer, BothTextsAndCursorsSurviveEverySwitch) {
  const std::string a = numberedLines("alpha line ", 12);
  const std::string b = numberedLines("bravo ", 30);
  const SwitchCase cases[] = {
      {"parked cursor before", a, b, {{9, 4, "A"}, {1, 0, "B"}, {12, 3, ""}, {2, 1, "bb"}, {5, 0, ""}}},
      {"parked cursor after", a, b, {{1, 0, ""}, {30, 2, "x"}, {1, 1, "y"}, {29, 0, ""}, {1, 0, "z"}}},
      {"parked cursor at the same offset", a, b, {{1, 2, ""}, {1, 2, ""}, {1, 2, "q"}, {1, 3, ""}, {1, 3, ""}, {2, 0, ""}, {2, 0, ""}}},
      {"cursors at the text ends", a, b, {{13, 0, ""}, {1, 0, ""}, {1, 0, ""}, {31, 0, "end"}, {13, 0, "E"}}},
      {"empty second text", a, "", {{4, 2, ""}, {1, 0, ""}, {1, 0, ""}, {1, 0, "new"}, {1, 0, ""}}},
      {"empty first text", "", b, {{1, 0, ""}, {7, 1, ""}, {1, 0, "w"}, {1, 0, ""}, {1, 1, ""}}},
      {"both empty", "", "", {{1, 0, ""}, {1, 0, ""}, {1, 0, ""}, {1, 0, ""}}},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.writeFile("a.txt", c.first);
    s.writeFile("b.txt", c.second);
    Reference buffers[2] = {{c.first, 0}, {c.second, 0}};
    ASSERT_EQ(s.run({"a.txt"}), -1);
    for (size_t i = 0; i < c.visits.size(); ++i) {
      const Visit& v = c.visits[i];
      Reference& here = buffers[i % 2];
      placeCursor(s, v.line, v.column);
      s.type(v.typed);
      here.cursor = offsetOf(here.text, v.line, v.column);
      here.text.insert(static_cast<size_t>(here.cursor), v.typed);
      here.cursor += static_cast<int32_t>(std::strlen(v.typed));
      s.type("\x1b" "FO");
      if (i == 0) s.type("b.txt\r");
      ASSERT_EQ(s.resume(), -1);
      Reference& there = buffers[(i + 1) % 2];
      expectBoth(s, there, here, "after visit " + std::to_string(i + 1));
    }
    EXPECT_EQ(s.host.beeps, 0);
  }
}

// The block buffer at the top of the text area stays where it is and keeps
// its bytes through opening, switching and dropping.
TEST(SwitchFileBuffer, LeavesTheBlockBufferInPlace) {
  EditorFixture f;
  Editor& ed = f.ed;
  const std::string block = "block\r\nbytes";
  ed.block.blockStart = ed.block.blockLast + 1 - static_cast<int32_t>(block.size());
  ed.text.textEnd = ed.block.blockStart - 1;
  std::memcpy(&ed.memory[ed.block.blockStart.at], block.data(), block.size());
  f.setText("one\r\ntwo\r\n");
  moveRightOneByte(ed);
  const int32_t freeBefore = gapSize(ed);
  auto blockBytes = [&] {
    const char* m = reinterpret_cast<const char*>(ed.memory.data());
    return std::string(m + ed.block.blockStart.at, m + ed.block.blockLast.at + 1);
  };
  switchFileBuffer(ed, SwitchMode::Swap);  // opens the second, empty
  EXPECT_EQ(checkInvariants(ed), "");
  EXPECT_EQ(gapSize(ed), freeBefore - 3);
  EXPECT_EQ(blockBytes(), block);
  for (const char* typed : {"two", "", "x"}) {
    for (const char* p = typed; *p; ++p) {
      insertBeforeCursor(ed, static_cast<uint8_t>(*p));
    }
    switchFileBuffer(ed, SwitchMode::Swap);
    EXPECT_EQ(checkInvariants(ed), "") << typed;
    EXPECT_EQ(blockBytes(), block) << typed;
  }
  // The bytes went into the second text; the first is active again.
  EXPECT_EQ(f.text(), "one\r\ntwo\r\n");
  EXPECT_EQ(parkedOf(ed).text, "twox");
  switchFileBuffer(ed, SwitchMode::Drop);
  EXPECT_EQ(checkInvariants(ed), "");
  EXPECT_EQ(blockBytes(), block);
  EXPECT_EQ(ed.windows.bufferCount, 1);
  EXPECT_EQ(f.text(), "twox");
  EXPECT_EQ(gapSize(ed), freeBefore + 10 - 4);  // the ten bytes of the first text came free
}

// A Drop with one file buffer changes nothing.
TEST(SwitchFileBuffer, DropWithOneFileBufferChangesNothing) {
  EditorFixture f;
  f.setText("kept");
  switchFileBuffer(f.ed, SwitchMode::Drop);
  EXPECT_EQ(f.text(), "kept");
  EXPECT_EQ(f.ed.windows.bufferCount, 1);
}

// Other with one file buffer: the new file in the window; Other again: the
// first file buffer at its old cursor with its own name, settings and marker.
TEST(FileOther, OpensTheSecondAndComesBackToTheFirst) {
  Scenario s;
  s.writeFile("a.txt", "one\r\ntwo\r\nthree\r\n");
  s.writeFile("b.txt", "B1\r\nB2\r\n");
  s.press(key::Down).press(key::Right).type("\x1b" "DM").type("\x1b" "DN").press(key::Down);
  s.type("\x1b" "FOb.txt\r");
  ASSERT_EQ(s.run({"a.txt"}), -1);
  EXPECT_SCREEN(s.host, 1, R"(
Editing file b.txt|
       INSERT    COL=1      LINE=1        CHARS=8        FREE=976253|
^1|
B2|
|
)");
  EXPECT_EQ(s.ed.active.settings.useTabs, 1);
  EXPECT_EQ(s.ed.active.markerOffset, 1);
  s.type("\x1b" "FO");
  ASSERT_EQ(s.resume(), -1);
  // CHARS follows the active text; FREE is shared and stays.
  EXPECT_SCREEN(s.host, 1, R"(
Editing file a.txt|
       INSERT    COL=2      LINE=3        CHARS=17       FREE=976253      SP|
one|
two|
t^ree|
|
)");
  EXPECT_EQ(s.ed.active.markerOffset, 7);
  EXPECT_EQ(s.cursorIndex(), 11);
  EXPECT_EQ(s.host.beeps, 0);
}

// Escape at the question, an empty answer or a file that cannot be read:
// the empty second file buffer goes, the first stays active and unchanged.
TEST(FileOther, CancelledOrFailedLoadKeepsTheFirst) {
  struct Case {
    const char* name;
    const char* keys;
    int beeps;
    const char* message;  // row 1 afterwards
  };
  const Case cases[] = {
      {"escape", "\x1b" "FO\x1b\x1b\x1b", 0, "Editing file a.txt"},
      {"empty answer", "\x1b" "FO\r", 0, "Editing file a.txt"},
      {"read error", "\x1b" "FOb.txt\r", 2, "Error reading file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.writeFile("a.txt", "one\r\ntwo\r\n");
    s.writeFile("b.txt", "bbb");
    s.host.failDosCall(ScriptedHost::DosService::Read, 5, false, 1, "b.txt");
    s.press(key::Down).type("x");
    s.type(c.keys);
    ASSERT_EQ(s.run({"a.txt"}), -1);
    EXPECT_EQ(s.ed.windows.bufferCount, 1);
    EXPECT_EQ(s.text(), "one\r\nxtwo\r\n");
    EXPECT_EQ(s.cursorIndex(), 6);
    EXPECT_TRUE(s.ed.active.modified);
    EXPECT_EQ(std::string(s.ed.active.name.data()), "a.txt");
    EXPECT_EQ(s.row(1).substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(s.host.beeps, c.beeps);
    EXPECT_EQ(checkInvariants(s.ed), "");
  }
}

// While File Other asks for the second file, the new buffer holds nothing
// changed: a hang-up then saves the first text alone, and no empty file for
// the second.
TEST(FileOther, AHangUpAtItsQuestionSavesOnlyTheChangedText) {
  Scenario s;
  s.writeFile("a.txt", "one\r\ntwo\r\n");
  s.type("x\x1b" "FO");
  ASSERT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(s.row(0).substr(0, 15), "Edit what file?");
  s.host.hangUp();
  EXPECT_EQ(s.readFile("a.txt.save"), "xone\r\ntwo\r\n");
  EXPECT_FALSE(s.fileExists("zu.4242.save"));
  EXPECT_EQ(s.readFile("a.txt"), "one\r\ntwo\r\n");
}

// A text area of 1,000 bytes: a second file that leaves 7 free bytes loads;
// typing fills the gap down to 2 bytes and the switches still carry both
// texts; Other with one file buffer and fewer than 5 free bytes is refused.
TEST(FileOther, FullTextArea) {
  const std::string a(600, 'a');
  const std::string b(387, 'b');
  Scenario s(kShellReserve + kMinimumRequest);
  s.host.machineBytes = 0;  // no more memory: the area keeps its size
  s.writeFile("a.txt", a);
  s.writeFile("b.txt", b);
  s.type("\x1b" "FOb.txt\r");
  ASSERT_EQ(s.run({"a.txt"}), -1);
  EXPECT_EQ(s.row(2).substr(42, 26), "CHARS=387      FREE=7     ");
  s.type("123456");  // the sixth is refused
  s.type("\x1b" "FO");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_EQ(s.host.beeps, 1);
  expectBoth(s, {a, 0}, {"12345" + b, 5}, "first switch at 2 free bytes");
  s.type("\x1b" "FO");
  ASSERT_EQ(s.resume(), -1);
  expectBoth(s, {"12345" + b, 5}, {a, 0}, "second switch");
  EXPECT_EQ(s.row(2).substr(42, 26), "CHARS=392      FREE=2     ");
  // A Merge or an Edit that does not fit in what both texts leave is refused.
  s.writeFile("c.txt", "cc");
  s.type("\x1b" "FMc.txt\r");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_EQ(s.row(1).substr(0, 52), "**** Insufficient free memory for last command. ****");
  expectBoth(s, {"12345" + b, 5}, {a, 0}, "after the refused Merge");
  // Quit the second (unsaved: No/Yes): all the space comes back to the first.
  s.type("\x1b" "FQY");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_EQ(s.ed.windows.bufferCount, 1);
  EXPECT_EQ(s.text(), a);
  EXPECT_EQ(s.row(2).substr(42, 26), "CHARS=600      FREE=397   ");
  // Fill the first up to 4 free bytes: Other is refused and changes nothing.
  s.type(std::string(393, 'z'));
  s.type("\x1b" "FO");
  ASSERT_EQ(s.resume(), -1);
  EXPECT_EQ(s.row(1).substr(0, 52), "**** Insufficient free memory for last command. ****");
  EXPECT_EQ(s.ed.windows.bufferCount, 1);
  EXPECT_EQ(s.row(2).substr(42, 26), "CHARS=993      FREE=4     ");
}

}  // namespace
}  // namespace zu::test
