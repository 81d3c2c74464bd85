// Edit bookkeeping: every insertion and deletion in the active text reports
// here what it changed, where and how many line ends, and the marker, the
// modified flag, freeCount, the other window's line, the redraw requests and
// the undo history follow from that report. A change that removes bytes
// first hands them to noteRemovedBytes (text/undo.h), while they are intact. The rules that differ from command to command are
// stated by the caller in the report; this routine only applies them.
#pragma once

#include <cstdint>

#include "state/screen.h"

namespace zu {

struct Editor;

// How the marker follows bytes inserted at `at`.
enum class MarkerRule : uint8_t {
  ShiftAtOrAfter,  // a marker at or after `at` moves with the text (typing, Block Insert)
  ShiftAfter,      // only a marker after `at` moves; one at `at` stays before the new bytes (Merge)
  Keep,            // the marker stays where it is (Fill, which places it itself; the block conversions)
  Replace,         // the inserted bytes stand for the removed ones: a marker after them moves by the
                   // difference, one on them goes to `at` (a run of blanks that became a tab)
};

// When the other window, showing this text too, moves down or up by the line
// ends the change added or removed: the comparison is with `atLine`.
enum class OtherLineRule : uint8_t {
  WhenBelow,       // the other window's line is after atLine (Enter, Del of a line end, Merge)
  WhenAtOrBelow,   // ... at or after atLine (Shift+Ins, Undelete)
};

struct TextChange {
  int32_t at = 0;         // offset where the bytes came out or went in (before the change)
  int32_t removed = 0;    // bytes removed from `at` on
  int32_t inserted = 0;   // bytes inserted at `at` (after the removal)
  int32_t lineEnds = 0;   // line ends the change added (> 0) or removed (< 0)
  int32_t atLine = 0;     // lineNumber where the line ends changed; 0: the cursor's line now
  MarkerRule marker = MarkerRule::ShiftAtOrAfter;
  OtherLineRule otherLine = OtherLineRule::WhenBelow;
  // What the window needs beyond what every change gets: the cursor's line,
  // or the whole window when line ends came or went.
  Redraw redraw = Redraw::None;
  // lineEnds is all the change did to the line ends of the whole text (the
  // typing routines know it); otherwise the count of the text is forgotten.
  bool lineEndsExact = false;
};

// Applies the bookkeeping of a change that has been made in the gap buffer:
// records it for undo, sets modified, moves the marker by its rule (a marker on removed bytes
// lands on the byte after them), moves freeCount by the bytes used or freed, keeps the other
// window's line on its text line (one inside removed lines goes to the line
// where they were), and raises the redraw request.
void applyTextChange(Editor& ed, const TextChange& change);

// In UTF-8 text the marker stands between characters, as the cursor does: a
// marker that bytes meeting around it made part of a character goes to that
// character's start. applyTextChange does this after every change.
void settleMarker(Editor& ed);

// Raises the request the next screen update works from; every redraw is
// asked for here (text changes through applyTextChange).
void requestRedraw(Editor& ed, Redraw redraw);

}  // namespace zu
