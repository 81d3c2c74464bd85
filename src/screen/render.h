// Text window rendering: keeps the active window on the screen in step with
// the text and the cursor, with the least work (nothing, one line, a one-row
// scroll or the whole window), and scrolls sideways in steps of ten.
#pragma once

#include <array>
#include <cstdint>

#include "text/huge_ptr.h"

namespace zu {

struct Editor;

constexpr int kShadowRows = 22;
constexpr int kShadowBytes = kShadowRows * 80 * 2;

struct RenderState {
  std::array<uint8_t, kShadowBytes> windowShadow{};  // off-screen image of the text window
  std::array<uint32_t, kShadowRows * 80> shadowChars{};  // its character plane (see the host's video)
  bool windowRedraw = true;   // request: draw the whole window; cleared each main-loop turn
  bool lineRedraw = true;     // request: draw the cursor's line
  HugePtr drawLine;           // start of the next line to lay out
  int drawRow = 0;            // WindowShadow row it goes to
  int lastCursorColumn = 0;   // screen position of the last Place text cursor
  int lastCursorRow = 0;
};

void screenUpdate(Editor& ed);
// The horizontal view rule alone (first step of the update): viewLeft moves in
// steps of ten so that cursorColumn is shown.
void updateHorizontalView(Editor& ed);
void placeTextCursor(Editor& ed, int column, int row);

}  // namespace zu
