// The marker, the check that a block exists between marker and cursor, and
// the block buffer at the top of the text area.
#pragma once

#include "text/huge_ptr.h"

#include "commands.h"

namespace zu {

struct Editor;

struct BlockState {
  HugePtr blockLast;   // last byte of the text area; fixed at start-up
  HugePtr blockStart;  // first byte of the block content; blockLast + 1 when empty
  // Justify pads successive lines from alternate ends, across commands; the
  // first justified line of the run is padded from the right.
  bool justifyFromRight = false;
};

// 0 when the marker lies before the cursor; else shows the message and returns 1.
int checkBlock(Editor& ed);
CommandResult defineMarker(Editor& ed);   // Done

}  // namespace zu
