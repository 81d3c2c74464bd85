// The block buffer's bounds at the top of the text area, and the fill's
// alternation that lasts across commands.
#pragma once

#include "state/huge_ptr.h"

namespace zu {

struct BlockState {
  HugePtr blockLast;   // last byte of the text area; moves up when the area grows
  HugePtr blockStart;  // first byte of the block content; blockLast + 1 when empty
  // Justify pads successive lines from alternate ends, across commands; the
  // first justified line of the run is padded from the right.
  bool justifyFromRight = false;
};

}  // namespace zu
