// The marker and the block check.
#include <gtest/gtest.h>

#include "block/marker.h"
#include "menu/menu.h"
#include "state/editor.h"
#include "text/text_fixture.h"

namespace zu::test {
namespace {

TEST(DefineMarker, PutsTheMarkerAtTheCursor) {
  TextFixture f;
  f.load("one\ntw|o");
  EXPECT_EQ(defineMarker(f.ed), kDone);
  EXPECT_EQ(f.ed.active.markerOffset, 8);  // 7 bytes before the cursor
  EXPECT_EQ(f.host.rowText(1), std::string(80, ' '));  // nothing is shown
  EXPECT_FALSE(f.ed.status.messagePending);
}

TEST(CheckBlock, AcceptsOnlyAMarkerBeforeTheCursor) {
  struct Case {
    const char* marked;
    int result;
  };
  const Case cases[] = {
      {"^a|b", 0},         // one character
      {"^one\ntwo|", 0},   // across lines
      {"ab|^c", 1},        // marker at the cursor
      {"a|b^c", 1},        // marker after the cursor
      {"|^", 1},           // empty text
  };
  for (const Case& c : cases) {
    TextFixture f;
    f.load(c.marked);
    EXPECT_EQ(checkBlock(f.ed), c.result) << c.marked;
    if (c.result == 0) {
      EXPECT_FALSE(f.ed.status.messagePending) << c.marked;
      EXPECT_EQ(f.host.rowText(1), std::string(80, ' ')) << c.marked;
    } else {
      std::string row = f.host.rowText(1);
      EXPECT_EQ(row.substr(0, 46), "Define block begin/end with marker and cursor.") << c.marked;
      EXPECT_EQ(f.host.attributeAt(0, 1), 0x78) << c.marked;
      EXPECT_TRUE(f.ed.status.messagePending) << c.marked;
    }
    EXPECT_EQ(f.marked(), c.marked);  // nothing changes
  }
}

}  // namespace
}  // namespace zu::test
