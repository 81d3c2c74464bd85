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

// What the column count knows of the cursor's line, kept across keys so that
// a key on a long line costs no more than on a short one: the line's start
// and the columns at points of it, as offsets from textBase (they hold while
// the text moves in the text area). A point's column depends only on the
// bytes before it: every change of the text reports where it begins, and
// the points behind it stay true. The tab rules they were counted with are
// kept to compare; a new or another text forgets them all.
struct ColumnTrail {
#ifdef ZU_CHECK_INVARIANTS
  // Test builds check every column: points close together on short lines.
  static constexpr int kPoints = 8;
  static constexpr int32_t kFirstSpacing = 4;
#else
  static constexpr int kPoints = 256;
  static constexpr int32_t kFirstSpacing = 256;
#endif
  int32_t lineStart = -1;          // offset of the line's first byte; -1: nothing known
  int32_t count = 0;               // points held; the first is the line start, column 0
  int32_t spacing = kFirstSpacing; // bytes between two points; doubles when all are used
  std::array<int32_t, kPoints> at{};
  std::array<int32_t, kPoints> column{};
  int32_t nearAt = -1;             // where the last count ended (the cursor then), -1: none
  int32_t nearColumn = 0;
  // The rules the columns were counted by.
  int16_t tabInterval = 0;
  bool utf8 = false;
  std::array<uint8_t, 256> tabTable{};
};

constexpr int kDeletedLineSize = 500;

// Editing state shared by both file buffers.
struct EditState {
  bool insertMode = true;                               // Ins toggles; typed bytes insert (true) or overtype
  std::array<uint8_t, kDeletedLineSize> deletedLine{};  // bytes removed by the last Shift+End / Shift+Del
  int32_t undeleteCount = 0;                            // bytes held in deletedLine, at most 499
};

}  // namespace zu
