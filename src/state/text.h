// The records of the active text: the gap buffer's positions and the editing
// state that both file buffers share.
#pragma once

#include <array>
#include <cstdint>

#include "state/huge_ptr.h"

namespace zu {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kEndMark = 0x1A;

// Positions of the active text: sentinel line end CR LF, text before the
// cursor, the gap (the cursor), text after the cursor, end mark 0x1A.
// Written by the clear, load, switch and block operations (bounds) and by
// every cursor move and edit (the gap).
struct GapBuffer {
  HugePtr textBase;       // the LF of the sentinel line end; offsets count from here
  HugePtr gapStart;       // the cursor: first free byte of the gap
  HugePtr gapEnd;         // first byte of the text after the cursor
  HugePtr textEnd;        // the end mark 0x1A
  int32_t cursorColumn = 0;     // 0-based display column of the cursor, tabs expanded
  bool keepDesiredColumn = false;  // set by vertical moves; the renderer then leaves desiredColumn
  int32_t freeCount = 0;        // gap size as last measured, lowered by each guarded insertion
  // The line ends of the whole text, while known: set by the load, the clear
  // and the jump to the end of the text, kept by typing, forgotten at the
  // other changes of the text and at a switch of file buffers. The jump to
  // the end then needs no count.
  bool lineEndsKnown = false;
  int32_t lineEnds = 0;
};

constexpr int kDeletedLineSize = 500;

// Editing state shared by both file buffers.
struct EditState {
  bool insertMode = true;                               // Ins toggles; typed bytes insert (true) or overtype
  std::array<uint8_t, kDeletedLineSize> deletedLine{};  // bytes removed by the last Shift+End / Shift+Del
  int32_t undeleteCount = 0;                            // bytes held in deletedLine, at most 499
};

}  // namespace zu
