// Edit bookkeeping for every change of the active text.
#include "text/text_change.h"

#include <algorithm>

#include "editor.h"
#include "screen/windows.h"

namespace zu {

void applyTextChange(Editor& ed, const TextChange& c) {
  FileBufferState& a = ed.active;
  a.modified = true;
  if (c.lineEndsExact) {
    ed.text.lineEnds += c.lineEnds;
  } else {
    ed.text.lineEndsKnown = false;
  }

  int32_t& marker = a.markerOffset;
  if (c.marker == MarkerRule::Replace) {
    if (marker >= c.at + c.removed) {
      marker += c.inserted - c.removed;
    } else if (marker > c.at) {
      marker = c.at;
    }
  } else if (c.marker != MarkerRule::Keep) {
    if (c.removed > 0 && marker > c.at) {
      marker -= c.removed;
      if (marker < c.at) marker = c.at;  // it stood on a removed byte
    }
    if (c.inserted > 0) {
      const bool moves = c.marker == MarkerRule::ShiftAtOrAfter ? marker >= c.at : marker > c.at;
      if (moves) marker += c.inserted;
    }
  }

  // freeCount follows the gap from its last measurement, so checks made
  // later in the same command see what this change used or gave back.
  ed.text.freeCount += c.removed - c.inserted;

  if (c.lineEnds != 0 && bothWindowsShowThisBuffer(ed)) {
    const int32_t line = c.atLine != 0 ? c.atLine : a.lineNumber;
    int32_t& other = ed.windows.otherWindowLine;
    const bool below = c.otherLine == OtherLineRule::WhenBelow ? other > line : other >= line;
    // A line among removed ones ends on the line they were joined to.
    if (below) other = std::max(other + c.lineEnds, line);
  }

  if (c.redraw == Redraw::Window) ed.render.windowRedraw = true;
  if (c.redraw == Redraw::Line) ed.render.lineRedraw = true;
}

}  // namespace zu
