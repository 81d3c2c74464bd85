// The records of undo and redo: each file buffer's history of steps, kept
// outside the text area. A step holds the changes one command made, in the
// order it made them, and the place before and after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace zu {

// The history's bounds: the newest steps are kept up to either.
constexpr size_t kUndoStepLimit = 10000;
constexpr size_t kUndoByteLimit = size_t{64} << 20;

// Where the cursor, the marker and the window stood.
struct UndoPlace {
  int32_t cursor = 1;     // cursor offset from textBase (its line follows from the text)
  int32_t marker = 1;
  int32_t cursorRow = 0;  // window row of the cursor's line
  int32_t viewLeft = 0;   // first text column shown
};

// One change: at `at`, `removed` bytes gave way to `inserted` bytes.
struct UndoChange {
  int32_t at = 0;
  int32_t removed = 0;
  int32_t inserted = 0;
  uint64_t bytes = 0;  // where its removed bytes begin in the history's byte store
};

// A step's changes and removed bytes lie in the history's stores from these
// places up to the next step's (or the stores' ends).
struct UndoStep {
  UndoPlace before;
  UndoPlace after;
  uint64_t firstChange = 0;
  uint64_t firstByte = 0;
};

// The steps, oldest first, with two stores shared by all of them, so that a
// step costs no allocation of its own: the changes and the bytes they
// removed. The bytes a step inserted are in the text until the step is
// undone; the undo keeps them in redoBytes, the newest undone step's last.
// Places in the stores count from the first change (byte) ever kept;
// changesBase (bytesBase) is the place of the vector's first element, which
// may still hold those of dropped steps until the vector is closed up.
struct UndoHistory {
  // What every key looks at first, together.
  bool open = false;           // a command runs: its changes form one step
  bool started = false;        // ... and has made one, the newest step
  bool typing = false;         // the open command is a typed character
  bool typingRun = false;      // the newest step is typing that the next typed character joins
  bool lastTypedBlank = false; // its last character was a blank: a word ended
  UndoPlace pending;           // the place when the open command began
  size_t applied = 0;          // steps in effect; those from here on can be redone
  std::vector<UndoChange> changes;
  std::vector<uint8_t> removed;  // bytes noted as removed by the change being made
  std::deque<UndoStep> steps;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> redoBytes;
  uint64_t changesBase = 0;
  uint64_t bytesBase = 0;
  // `applied` when the text was last saved or loaded; -1 when no undo or
  // redo can bring that version back.
  int64_t savedAt = 0;
};

// The active file buffer's history and the parked one's.
struct UndoState {
  UndoHistory active;
  UndoHistory parked;
};

}  // namespace zu
