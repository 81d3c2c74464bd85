// Undo and redo in the model: the history of the active file buffer is fed
// by the text-change routine (every change with the bytes it removed and
// inserted), grouped into steps by the commands that bracket their work, and
// played back or forward on the gap buffer. Nothing here draws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "state/undo.h"

namespace zu {

struct Editor;

// A command begins: the changes it makes, up to endUndoStep, form one step,
// undone as one. The place now is what undo puts back.
void beginUndoStep(Editor& ed);
// A typed character begins: it joins the run of typed characters before it
// unless another key came between them or a word ended (a non-blank typed
// after a blank).
void beginTypedStep(Editor& ed, bool blank);
void endUndoStep(Editor& ed);

// The bytes a change is about to remove (or has just removed, while they are
// still intact); the next recordTextChange takes them. May be called more
// than once for one change: the pieces join in order.
void noteRemovedBytes(Editor& ed, const uint8_t* bytes, int32_t count);

// A change of the active text, made: at `at` the noted bytes gave way to
// `inserted` bytes (the text holds them; an undo takes them from there).
void recordTextChange(Editor& ed, int32_t at, int32_t removed, int32_t inserted);

// The active file buffer starts a new, empty history (its text was replaced).
void startNewHistory(Editor& ed);
// The active text is now its saved version.
void markTextSaved(Editor& ed);
// A switch of file buffers: each history goes with its text. The active one
// is parked (or dropped, with its text) and the parked one becomes active.
void parkHistory(Editor& ed, bool dropActive);

enum class UndoOutcome : uint8_t { Done, Nothing, NoRoom };
// One step back or forward: the text, the cursor with its line, the marker
// and the window row and view as they were before (after) the step; the
// modified state clear exactly at the saved version. NoRoom: the text area
// cannot hold what the step puts back, and nothing changed.
UndoOutcome undoStep(Editor& ed);
UndoOutcome redoStep(Editor& ed);

// The bytes the history's steps hold, which its bound counts, and the
// memory it takes outside the text area as allocated.
size_t historyBytesHeld(const UndoHistory& h);
size_t historyMemory(const UndoHistory& h);

}  // namespace zu
