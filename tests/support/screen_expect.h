// Screen expectations as text grids. An expected screen is a block of rows,
// one line per screen row, each ending in '|':
//
//   EXPECT_SCREEN(host, 1, R"(
//   Editing file notes.txt|
//   INSERT  COL=1 ...     |
//   ^                     |
//   )");
//
// - The text before the '|' is compared with the row from column 0; columns
//   after it must be blank. Lines start at column 0 of the raw string.
//   Bytes outside printable ASCII are shown, and matched, as '~'.
// - '^' marks the hardware cursor; the cell under it is not compared. When
//   the cursor lies on a checked row it must be marked (a '^' that is really
//   on the screen matches itself).
// - An optional second grid gives the attributes, one letter per cell:
//   ' ' 0x07, 'J' 0x70, 'B' 0x78 ('?' is printed for any other byte). Columns
//   after a shorter attribute row must be 0x07.
//
// On a mismatch the expected and actual rows are printed side by side with
// the differing rows flagged. dumpScreen prints rows in the same form, ready
// to paste into a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/scripted_host.h"

namespace zu::test {

::testing::AssertionResult screenMatches(const ScriptedHost& host, int firstRow, std::string_view rows,
                                         std::string_view attributes = {});

// Rows firstRow..lastRow as an expectation block (text grid, then the
// attribute grid when withAttributes is set).
std::string dumpScreen(const ScriptedHost& host, int firstRow = 0, int lastRow = 24, bool withAttributes = true);

// The attribute letter of one cell.
char attributeLetter(uint8_t attribute);

}  // namespace zu::test

#define EXPECT_SCREEN(host, firstRow, ...) EXPECT_TRUE(::zu::test::screenMatches((host), (firstRow), __VA_ARGS__))
#define ASSERT_SCREEN(host, firstRow, ...) ASSERT_TRUE(::zu::test::screenMatches((host), (firstRow), __VA_ARGS__))
