// Edit bookkeeping for every change of the active text.
#include "text/text_change.h"

#include <algorithm>

#include "state/editor.h"
#include "text/file_buffers.h"
#include "text/chars.h"
#include "text/gap_buffer.h"
#include "text/journal_record.h"
#include "text/undo.h"

namespace zu {

void settleMarker(Editor& ed) {
  if (!ed.utf8) return;
  int32_t& marker = ed.active.markerOffset;
  const int32_t end = textLength(ed) + 1;  // the offset after the last byte
  if (marker <= 1 || marker >= end) return;
  // The byte after offset o is the text's byte o - 1, on either side of the gap.
  const int32_t cursor = cursorOffset(ed);
  auto byteAfter = [&](int32_t o) {
    const HugePtr p = o < cursor ? ed.text.textBase + o : ed.text.gapEnd + (o - cursor);
    return ed.memory[p.at];
  };
  // Up to three bytes before the marker and four after it, as one run.
  uint8_t run[7];
  int before = 0;
  while (before < 3 && marker - (before + 1) >= 1) ++before;
  for (int i = 0; i < before; ++i) run[i] = byteAfter(marker - before + i);
  int after = 0;
  while (after < 4 && marker + after < end) {
    run[before + after] = byteAfter(marker + after);
    ++after;
  }
  for (int start = 0; start < before; ++start) {
    if (isContinuationByte(run[start])) continue;
    const CharShape s = charShapeAt(run + start, run + before + after, true);
    if (start + s.bytes > before) {
      marker -= before - start;
      return;
    }
  }
}

void applyTextChange(Editor& ed, const TextChange& c) {
  recordTextChange(ed, c.at, c.removed, c.inserted);
  FileBufferState& a = ed.active;
  a.modified = true;
  columnsChangedFrom(ed, c.at);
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
  settleMarker(ed);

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

  requestRedraw(ed, std::max(c.redraw, c.lineEnds != 0 ? Redraw::Window : Redraw::Line));
  journalTextChange(ed, c);
}

void requestRedraw(Editor& ed, Redraw redraw) {
  if (redraw > ed.render.redraw) ed.render.redraw = redraw;
}

}  // namespace zu
