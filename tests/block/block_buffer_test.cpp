// The block buffer: Append, Copy, Delete and Insert on marked texts, the
// refusals with nothing lost, and the placement at the top of the text area
// with the texts below it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "block/block_buffer.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/text_fixture.h"

namespace zu::test {
namespace {

// The block buffer's content, in the text notation.
std::string held(TextFixture& f) {
  const auto* m = reinterpret_cast<const char*>(f.ed.memory.data());
  return notation(std::string(m + f.ed.block.blockStart.at, static_cast<size_t>(blockLength(f.ed))));
}

// Puts `content` (text notation) in the block buffer by copying it from a
// text of its own; the fixture's text is replaced afterwards by load().
void fillBlockBuffer(TextFixture& f, const std::string& content) {
  if (content.empty()) return;
  f.load("^" + content + "|");
  ASSERT_EQ(storeBlock(f.ed, StoreMode::Copy), kDone);
}

CommandResult run(TextFixture& f, char command) {
  switch (command) {
    case 'A': return storeBlock(f.ed, StoreMode::Append);
    case 'C': return storeBlock(f.ed, StoreMode::Copy);
    case 'D': return storeBlock(f.ed, StoreMode::Delete);
    default: return insertBlock(f.ed);
  }
}

constexpr CommandResult kRefused = kDone | kFailed;

TEST(BlockBuffer, EachCommandOnMarkedTexts) {
  struct Case {
    const char* heldBefore;
    const char* before;  // '^' marker, '|' cursor
    char command;
    CommandResult result;
    const char* after;
    const char* heldAfter;
    int line;            // lineNumber afterwards
  };
  const Case cases[] = {
      // Copy: exactly the marked bytes, the text untouched.
      {"", "^a|bc", 'C', kDone, "^a|bc", "a", 1},
      {"", "one\n^two\nth|ree", 'C', kDone, "one\n^two\nth|ree", "two\nth", 3},
      {"old text", "x^yz|", 'C', kDone, "x^yz|", "yz", 1},                  // replaces
      {"ab", "^a very much longer block|", 'C', kDone, "^a very much longer block|", "a very much longer block", 1},
      // Append: the old content first.
      {"old", "x^yz|", 'A', kDone, "x^yz|", "oldyz", 1},
      {"", "^one\n|two", 'A', kDone, "^one\n|two", "one\n", 2},
      // Delete: cursor and marker where the block began, on the marker's line.
      {"", "one\n^two\nth|ree", 'D', kDone, "one\n|^ree", "two\nth", 2},
      {"old", "^abc|", 'D', kDone, "|^", "abc", 1},
      {"", "a\nb^c\nd\ne|f\ng", 'D', kDone, "a\nb|^f\ng", "c\nd\ne", 2},
      // Insert: after the cursor, which stays; the content stays for the next one.
      {"XY", "^ab|cd", 'I', kDone, "^ab|XYcd", "XY", 1},
      {"XY", "a|b^c", 'I', kDone, "a|XYb^c", "XY", 1},                     // the marker moves with its character
      {"XY", "a|^bc", 'I', kDone, "a|XY^bc", "XY", 1},                     // also at the cursor
      {"L1\nL2\n", "one\n^t|wo", 'I', kDone, "one\n^t|L1\nL2\nwo", "L1\nL2\n", 2},
      {"", "^a|b", 'I', kDone, "^a|b", "", 1},                             // nothing to insert
      // Marker not before the cursor: refused, nothing changes.
      {"keep", "ab|^c", 'C', kRefused, "ab|^c", "keep", 1},
      {"keep", "a|b^c", 'A', kRefused, "a|b^c", "keep", 1},
      {"keep", "a|b^c", 'D', kRefused, "a|b^c", "keep", 1},
      // Lone CR and LF bytes that meet at the cursor form a line end; the
      // cursor steps over its LF.
      {"", "a<CR>^xy|<LF>b", 'D', kDone, "a\n|^b", "xy", 2},
      {"<LF>z", "^a<CR>|b", 'I', kDone, "^a\n|zb", "<LF>z", 2},
      {"", "a<CR>^<LF>b|c", 'D', kDone, "a<CR>|^c", "<LF>b", 1},           // a marker left on an LF by Fill
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.command) + " on " + c.before + " holding " + c.heldBefore);
    TextFixture f;
    fillBlockBuffer(f, c.heldBefore);
    f.load(c.before);
    f.ed.active.modified = false;
    EXPECT_EQ(run(f, c.command), c.result);
    EXPECT_EQ(f.marked(), c.after);
    EXPECT_EQ(held(f), c.heldAfter);
    EXPECT_EQ(f.ed.active.lineNumber, c.line);
    EXPECT_EQ(f.soundness(), "");
    // Append and Copy change no text; a refusal nothing at all.
    const bool changes = c.result == kDone && (c.command == 'D' || c.command == 'I');
    EXPECT_EQ(f.ed.active.modified, changes);
    EXPECT_EQ(f.ed.status.messagePending, c.result != kDone);
  }
}

// UTF-8 text: every byte moves as it is; bytes that make a character where
// they meet at the cursor leave the cursor (and after Delete the marker)
// behind it, never inside.
TEST(BlockBuffer, Utf8BytesThatMeetAtTheCursor) {
  struct Case {
    const char* heldBefore;
    const char* before;
    char command;
    const char* after;
  };
  const Case cases[] = {
      {"", "a\xC3^xy|\xA9" "b", 'D', "a\xC3\xA9|^b"},
      {"\xA9z", "^a\xC3|b", 'I', "^a\xC3\xA9|zb"},
      {"\xE2\x80", "^a\xE2|\x94", 'I', "^a\xE2|\xE2\x80\x94"},  // a character after the cursor: it stays
      {"", "\xC3\xA9^\xC3|\xA9", 'D', "\xC3\xA9|^\xA9"},       // nothing to join: a lone continuation byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.command) + " on " + c.before);
    TextFixture f;
    f.ed.utf8 = true;
    fillBlockBuffer(f, c.heldBefore);
    f.load(c.before);
    EXPECT_EQ(run(f, c.command), kDone);
    EXPECT_EQ(f.marked(), c.after);
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(BlockBuffer, RefusalMessageLeavesThePreviousContentAndTheText) {
  TextFixture f;
  fillBlockBuffer(f, "keep");
  f.load("a|b^c");
  storeBlock(f.ed, StoreMode::Copy);
  EXPECT_EQ(f.host.rowText(1).substr(0, 47), "Define block begin/end with marker and cursor. ");
  EXPECT_EQ(f.host.attributeAt(0, 1), 0x78);
}

// A text area of 1000 bytes: 997 free with no text.
constexpr int32_t kSmallMemory = 5716;

TEST(BlockBuffer, MarkedTextMustBeShorterThanTheRoom) {
  struct Case {
    char command;
    int heldBefore;   // bytes in the block buffer first
    int textBytes;    // a text of that many 'a's ...
    int marked;       // ... of which the first `marked` are the block
    CommandResult result;
    const char* message;
  };
  const Case cases[] = {
      // 997 - 600 = 397 free.
      {'C', 0, 600, 396, kDone, ""},
      {'C', 0, 600, 397, kRefused, "Marked text exceeds block buffer size by 0 characters."},
      {'C', 0, 600, 450, kRefused, "Marked text exceeds block buffer size by 53 characters."},
      // Copy gives up the old content: 397 - 100 free, and the 100 as room.
      {'C', 100, 600, 396, kDone, ""},
      {'D', 100, 600, 397, kRefused, "Marked text exceeds block buffer size by 0 characters."},
      // Append keeps it: only the free space is room.
      {'A', 100, 600, 296, kDone, ""},
      {'A', 100, 600, 297, kRefused, "Marked text exceeds block buffer size by 0 characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.command) + " of " + std::to_string(c.marked));
    TextFixture f(kSmallMemory);
    f.host.machineBytes = 0;  // no more memory: the area keeps its size
    fillBlockBuffer(f, std::string(static_cast<size_t>(c.heldBefore), 'x'));
    const std::string before =
        "^" + std::string(static_cast<size_t>(c.marked), 'a') + "|" + std::string(static_cast<size_t>(c.textBytes - c.marked), 'a');
    f.load(before);
    f.ed.active.modified = false;
    EXPECT_EQ(run(f, c.command), c.result);
    if (c.result == kRefused) {
      EXPECT_EQ(f.host.rowText(1).substr(0, std::strlen(c.message) + 1), std::string(c.message) + " ");
      EXPECT_EQ(f.host.attributeAt(0, 1), 0x78);
      EXPECT_TRUE(f.ed.status.messagePending);
      EXPECT_EQ(f.marked(), before);
      EXPECT_EQ(held(f), std::string(static_cast<size_t>(c.heldBefore), 'x'));
      EXPECT_FALSE(f.ed.active.modified);
    }
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(BlockBuffer, InsertNeedsRoomForTheContentAndTwoBytes) {
  for (int marked : {197, 198}) {
    SCOPED_TRACE(marked);
    TextFixture f(kSmallMemory);
    f.host.machineBytes = 0;  // no more memory: the area keeps its size
    const std::string block(static_cast<size_t>(marked), 'b');
    const std::string rest(static_cast<size_t>(600 - marked), 'a');
    // 397 free, less the block copied out of the text.
    f.load("^" + block + "|" + rest);
    ASSERT_EQ(storeBlock(f.ed, StoreMode::Copy), kDone);
    f.ed.active.modified = false;
    if (marked == 197) {  // 200 free: 197 + 2 fit
      EXPECT_EQ(insertBlock(f.ed), kDone);
      EXPECT_EQ(f.marked(), "^" + block + "|" + block + rest);
      EXPECT_EQ(gapSize(f.ed), 3);
      EXPECT_FALSE(f.ed.status.messagePending);
    } else {  // 199 free: 198 + 2 do not
      EXPECT_EQ(insertBlock(f.ed), kRefused);
      EXPECT_EQ(f.host.rowText(1).substr(0, 53), "**** Insufficient free memory for last command. **** ");
      EXPECT_EQ(f.host.beeps, 1);
      EXPECT_TRUE(f.ed.status.messagePending);
      EXPECT_EQ(f.marked(), "^" + block + "|" + rest);
      EXPECT_EQ(held(f), block);
      EXPECT_FALSE(f.ed.active.modified);
    }
    EXPECT_EQ(f.soundness(), "");
  }
}

}  // namespace
}  // namespace zu::test
