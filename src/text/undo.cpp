// Undo and redo in the model. A change is kept as its offset with the bytes
// it removed and the bytes it inserted; undoing it puts the removed bytes
// back in place of the inserted ones at the gap, redoing it the other way.
// The line count, the free count and another window on the text follow each
// change as the text-change routine would have them follow.
#include "text/undo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/editor.h"
#include "text/file_buffers.h"
#include "text/gap_buffer.h"
#include "text/positions.h"
#include "text/text_change.h"

namespace zu {

namespace {

UndoPlace placeNow(Editor& ed) {
  const FileBufferState& a = ed.active;
  return UndoPlace{cursorOffset(ed), a.markerOffset, a.cursorRow, a.viewLeft};
}

// What a step takes on the heap and in the deque (each allocation with its
// header), so that the byte bound counts what the process really holds.
size_t stepMemory(const UndoStep& s) {
  constexpr size_t kAllocationHeader = 16;
  size_t n = sizeof(UndoStep);
  if (s.changes.capacity() != 0) n += s.changes.capacity() * sizeof(UndoChange) + kAllocationHeader;
  if (s.bytes.capacity() != 0) n += s.bytes.capacity() + kAllocationHeader;
  if (s.redoBytes.capacity() != 0) n += s.redoBytes.capacity() + kAllocationHeader;
  return n;
}

// The steps that could have been redone go: a new change has been made.
void dropRedoSteps(UndoHistory& h) {
  while (h.steps.size() > h.applied) {
    h.memory -= stepMemory(h.steps.back());
    h.steps.pop_back();
  }
  if (h.savedAt > static_cast<int64_t>(h.applied)) h.savedAt = -1;
}

// Past either bound the oldest steps go, never the newest.
void keepBounds(UndoHistory& h) {
  while (h.steps.size() > 1 && (h.steps.size() > kUndoStepLimit || h.memory > kUndoByteLimit)) {
    h.memory -= stepMemory(h.steps.front());
    h.steps.pop_front();
    if (h.applied > 0) --h.applied;
    h.savedAt = h.savedAt > 0 ? h.savedAt - 1 : -1;
  }
}

// The step the change belongs to: the open command's, begun at its first
// change. A change outside any command (a routine driven on its own) opens
// a step that the next endUndoStep closes.
UndoStep& stepForChange(Editor& ed, UndoHistory& h, int32_t at) {
  if (!h.started) {
    dropRedoSteps(h);
    UndoStep s;
    if (h.open) {
      s.before = h.pending;
    } else {
      s.before = placeNow(ed);
      s.before.cursor = at;
      h.open = true;
    }
    h.steps.push_back(std::move(s));
    h.applied = h.steps.size();
    h.started = true;
  }
  return h.steps.back();
}

// Copies the text's bytes [at, at + count) to out, from either side of the gap.
void copyTextBytes(Editor& ed, int32_t at, int32_t count, uint8_t* out) {
  const uint8_t* m = ed.memory.data();
  const int32_t cursor = cursorOffset(ed);
  const int32_t before = std::clamp(cursor - at, 0, count);
  if (before > 0) std::memcpy(out, m + (ed.text.textBase + at).at, static_cast<size_t>(before));
  if (count > before) {
    std::memcpy(out + before, m + (ed.text.gapEnd + (at + before - cursor)).at, static_cast<size_t>(count - before));
  }
}

// The line ends among `count` bytes standing between the bytes `before` and
// `after`: those whose LF is one of the bytes or `after`.
int32_t lineEndsBetween(uint8_t before, const uint8_t* bytes, int32_t count, uint8_t after) {
  int32_t n = 0;
  uint8_t previous = before;
  for (int32_t i = 0; i < count; ++i) {
    n += previous == kCR && bytes[i] == kLF;
    previous = bytes[i];
  }
  return n + (previous == kCR && after == kLF);
}

// At `at` the `out` bytes of the text give way to `in`. The cursor ends at
// `at` with lineNumber in step.
void replaceAt(Editor& ed, int32_t at, int32_t out, const uint8_t* in, int32_t inCount) {
  moveToOffset(ed, at);
  GapBuffer& t = ed.text;
  uint8_t* m = ed.memory.data();
  const uint8_t before = m[t.gapStart.at - 1];
  const uint8_t after = m[(t.gapEnd + out).at];  // text or the end mark
  const int32_t lineEnds =
      lineEndsBetween(before, in, inCount, after) - lineEndsBetween(before, m + t.gapEnd.at, out, after);
  t.gapEnd += out - inCount;
  if (inCount > 0) std::memcpy(m + t.gapEnd.at, in, static_cast<size_t>(inCount));
  t.freeCount += out - inCount;
  if (t.lineEndsKnown) t.lineEnds += lineEnds;
  if (lineEnds != 0 && bothWindowsShowThisBuffer(ed)) {
    // The other window keeps its text line: below the change it moves by the
    // line ends; on the change's line only lines put in before its cursor
    // move it (one inside removed lines goes to where they were).
    const int32_t line = ed.active.lineNumber;
    int32_t& other = ed.windows.otherWindowLine;
    if (other > line) {
      other = std::max(other + lineEnds, line);
    } else if (other == line && lineEnds > 0 && ed.windows.otherWindowColumn >= cursorDisplayColumn(ed)) {
      other += lineEnds;
    }
  }
}

void placeAt(Editor& ed, const UndoPlace& p) {
  moveToOffset(ed, p.cursor);
  FileBufferState& a = ed.active;
  a.markerOffset = std::clamp(p.marker, 1, textLength(ed) + 1);
  a.cursorRow = p.cursorRow;
  a.viewLeft = p.viewLeft;
  a.viewRight = p.viewLeft + 79;
  ed.text.keepDesiredColumn = false;
  clampCursorRow(ed);
  requestRedraw(ed, Redraw::Window);
}

// The most the free count must give at any moment of playing the changes
// back (forward), each adding `removed - inserted` (the opposite).
int64_t roomNeeded(const UndoStep& s, bool back) {
  int64_t growth = 0;
  int64_t need = 0;
  for (size_t i = 0; i < s.changes.size(); ++i) {
    const UndoChange& c = s.changes[back ? s.changes.size() - 1 - i : i];
    growth += back ? c.removed - c.inserted : c.inserted - c.removed;
    need = std::max(need, growth);
  }
  return need;
}

bool roomFor(Editor& ed, const UndoStep& s, bool back) {
  const int64_t need = roomNeeded(s, back);
  return need == 0 || guardedFree(ed) >= need + 2;
}

}  // namespace

void beginUndoStep(Editor& ed) {
  UndoHistory& h = ed.undo.active;
  if (h.open) endUndoStep(ed);
  h.open = true;
  h.started = false;
  h.typing = false;
  h.pending = placeNow(ed);
  h.removed.clear();
}

void beginTypedStep(Editor& ed, bool blank) {
  UndoHistory& h = ed.undo.active;
  if (h.open) endUndoStep(ed);
  const bool joins =
      h.typingRun && !h.steps.empty() && h.applied == h.steps.size() && !(h.lastTypedBlank && !blank);
  if (joins) {
    h.open = true;
    h.started = true;
    h.memory -= stepMemory(h.steps.back());
    h.removed.clear();
  } else {
    beginUndoStep(ed);
  }
  h.typing = true;
  h.lastTypedBlank = blank;
}

void endUndoStep(Editor& ed) {
  UndoHistory& h = ed.undo.active;
  if (!h.open) return;
  h.open = false;
  h.typingRun = h.typing && h.started;
  h.typing = false;
  h.removed.clear();
  if (!h.started) return;
  h.started = false;
  UndoStep& s = h.steps.back();
  s.after = placeNow(ed);
  h.memory += stepMemory(s);
  keepBounds(h);
}

void noteRemovedBytes(Editor& ed, const uint8_t* bytes, int32_t count) {
  if (count > 0) ed.undo.active.removed.insert(ed.undo.active.removed.end(), bytes, bytes + count);
}

void recordTextChange(Editor& ed, int32_t at, int32_t removed, int32_t inserted) {
  UndoHistory& h = ed.undo.active;
  if (static_cast<int32_t>(h.removed.size()) != removed) {
#ifdef ZU_CHECK_INVARIANTS
    std::fprintf(stderr, "undo: a change removed %d bytes but %zu were noted\n", removed, h.removed.size());
    std::abort();
#endif
    // What the text held there is unknown: no step can be played back safely.
    startNewHistory(ed);
    ed.undo.active.savedAt = -1;
    return;
  }
  if (removed == 0 && inserted == 0) return;
  UndoStep& s = stepForChange(ed, h, at);
  if (!s.changes.empty() && at == s.changes.back().at + s.changes.back().inserted) {
    // Right after the last change's inserted bytes: one change of both (a
    // typed word is one change). Its removed bytes are the last stored.
    UndoChange& last = s.changes.back();
    last.removed += removed;
    last.inserted += inserted;
  } else {
    s.changes.push_back(UndoChange{at, removed, inserted, static_cast<uint32_t>(s.bytes.size())});
  }
  if (removed > 0) {
    s.bytes.insert(s.bytes.end(), h.removed.begin(), h.removed.end());
    h.removed.clear();
  }
}

void startNewHistory(Editor& ed) { ed.undo.active = UndoHistory{}; }

void markTextSaved(Editor& ed) { ed.undo.active.savedAt = static_cast<int64_t>(ed.undo.active.applied); }

void parkHistory(Editor& ed, bool dropActive) {
  endUndoStep(ed);
  UndoState& u = ed.undo;
  u.active.typingRun = false;
  if (dropActive) {
    u.active = std::move(u.parked);
    u.parked = UndoHistory{};
  } else {
    std::swap(u.active, u.parked);
  }
}

UndoOutcome undoStep(Editor& ed) {
  endUndoStep(ed);
  UndoHistory& h = ed.undo.active;
  h.typingRun = false;
  if (h.applied == 0) return UndoOutcome::Nothing;
  UndoStep& s = h.steps[h.applied - 1];
  if (!roomFor(ed, s, true)) return UndoOutcome::NoRoom;
  h.memory -= stepMemory(s);
  // The inserted bytes are kept for the redo as the changes are taken back.
  size_t total = 0;
  for (const UndoChange& c : s.changes) total += static_cast<size_t>(c.inserted);
  s.redoBytes.resize(total);
  for (size_t i = s.changes.size(); i-- > 0;) {
    const UndoChange& c = s.changes[i];
    total -= static_cast<size_t>(c.inserted);
    moveToOffset(ed, c.at);
    copyTextBytes(ed, c.at, c.inserted, s.redoBytes.data() + total);
    replaceAt(ed, c.at, c.inserted, s.bytes.data() + c.bytes, c.removed);
  }
  h.memory += stepMemory(s);
  --h.applied;
  placeAt(ed, s.before);
  ed.active.modified = static_cast<int64_t>(h.applied) != h.savedAt;
  return UndoOutcome::Done;
}

UndoOutcome redoStep(Editor& ed) {
  endUndoStep(ed);
  UndoHistory& h = ed.undo.active;
  h.typingRun = false;
  if (h.applied == h.steps.size()) return UndoOutcome::Nothing;
  UndoStep& s = h.steps[h.applied];
  if (!roomFor(ed, s, false)) return UndoOutcome::NoRoom;
  h.memory -= stepMemory(s);
  size_t from = 0;
  for (const UndoChange& c : s.changes) {
    replaceAt(ed, c.at, c.removed, s.redoBytes.data() + from, c.inserted);
    from += static_cast<size_t>(c.inserted);
  }
  // The text holds them again.
  std::vector<uint8_t>().swap(s.redoBytes);
  h.memory += stepMemory(s);
  ++h.applied;
  placeAt(ed, s.after);
  ed.active.modified = static_cast<int64_t>(h.applied) != h.savedAt;
  return UndoOutcome::Done;
}

size_t historyMemory(const UndoHistory& h) {
  size_t n = sizeof(UndoHistory) + h.removed.capacity();
  for (const UndoStep& s : h.steps) n += stepMemory(s);
  return n;
}

}  // namespace zu
