// The undo history in the model: its bounds (the newest steps kept, the
// oldest dropped, the modified state no longer reachable once the saved
// version is dropped), a new change dropping what could be redone, and the
// memory the history takes.
#include <gtest/gtest.h>

#include <string>

#include "block/convert.h"
#include "editing/editing.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/text_fixture.h"
#include "text/undo.h"

namespace zu::test {
namespace {

// One key command's step: an Enter at the cursor.
void enterStep(TextFixture& f) {
  beginUndoStep(f.ed);
  newLineInsert(f.ed);
  endUndoStep(f.ed);
}

TEST(UndoHistory, KeepsTheNewestTenThousandSteps) {
  TextFixture f;
  f.load("|");
  for (int i = 0; i < 10005; ++i) enterStep(f);
  const UndoHistory& h = f.ed.undo.active;
  EXPECT_EQ(h.steps.size(), 10000u);
  EXPECT_EQ(h.savedAt, -1);  // the loaded version went with the oldest steps
  while (undoStep(f.ed) == UndoOutcome::Done) {
  }
  EXPECT_EQ(textContent(f.ed), "\r\n\r\n\r\n\r\n\r\n");
  EXPECT_TRUE(f.ed.active.modified);  // not the loaded text: five Enters stay
  EXPECT_EQ(f.soundness(), "");
}

// 64 MB: steps of a whole-text conversion (the 900,000 bytes it replaced
// each) past the bound drop the oldest ones; the newest always stays.
TEST(UndoHistory, KeepsTheNewestSixtyFourMegabytes) {
  TextFixture f;
  std::string text(900000, 'a');
  f.load("^" + text + "|");
  for (int i = 0; i < 80; ++i) {
    beginUndoStep(f.ed);
    if (i % 2 == 0) {
      upperCaseBlock(f.ed);
    } else {
      lowerCaseBlock(f.ed);
    }
    endUndoStep(f.ed);
  }
  const UndoHistory& h = f.ed.undo.active;
  EXPECT_LE(historyBytesHeld(h), kUndoByteLimit);
  EXPECT_EQ(h.steps.size(), 74u);
  EXPECT_GE(historyMemory(h), size_t{64} * 1000 * 1000);
  for (int i = 0; i < 74; ++i) ASSERT_EQ(undoStep(f.ed), UndoOutcome::Done);
  EXPECT_EQ(undoStep(f.ed), UndoOutcome::Nothing);
  EXPECT_EQ(textContent(f.ed), std::string(900000, 'a'));  // as the sixth conversion left it
  for (int i = 0; i < 74; ++i) ASSERT_EQ(redoStep(f.ed), UndoOutcome::Done);
  EXPECT_EQ(textContent(f.ed), std::string(900000, 'a'));
}

TEST(UndoHistory, ANewChangeDropsWhatCouldBeRedone) {
  TextFixture f;
  f.load("ab|");
  enterStep(f);
  enterStep(f);
  EXPECT_EQ(undoStep(f.ed), UndoOutcome::Done);
  EXPECT_EQ(undoStep(f.ed), UndoOutcome::Done);
  EXPECT_FALSE(f.ed.active.modified);
  beginUndoStep(f.ed);
  deleteChar(f.ed);  // at the end of the text: nothing changes, nothing is recorded
  endUndoStep(f.ed);
  EXPECT_EQ(redoStep(f.ed), UndoOutcome::Done);
  beginTypedStep(f.ed, false);
  typeInsert(f.ed, 'c');
  endUndoStep(f.ed);
  EXPECT_EQ(redoStep(f.ed), UndoOutcome::Nothing);
  EXPECT_EQ(f.marked(), "ab\nc|");
  EXPECT_EQ(undoStep(f.ed), UndoOutcome::Done);
  EXPECT_EQ(f.marked(), "ab\n|");
}

}  // namespace
}  // namespace zu::test
