// Screen expectations for the end-to-end tests, in the text-grid form the
// other tests use: one line per row ending in '|', '^' for the cursor, and an
// optional attribute grid (' ' normal, 'J' reverse video, 'B' dark grey on
// light grey or its reverse-video stand-in, '?' anything else).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/pty_session.h"

namespace zu::e2e {

::testing::AssertionResult screenMatches(const PtySession& s, int firstRow, std::string_view rows,
                                         std::string_view attributes = {});

// Reads output until the screen matches (10 s at most), then reports as screenMatches.
::testing::AssertionResult screenBecomes(PtySession& s, int firstRow, std::string_view rows,
                                         std::string_view attributes = {});

char attributeLetter(const Cell& c);

}  // namespace zu::e2e
