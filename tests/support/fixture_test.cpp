#include <gtest/gtest.h>

#include "support/editor_fixture.h"

namespace zu::test {

TEST(EditorFixture, StartsWithAnEmptyText) {
  EditorFixture f;
  EXPECT_EQ(f.text(), "");
  EXPECT_EQ(f.ed.active.lineNumber, 1);
}

}  // namespace zu::test
