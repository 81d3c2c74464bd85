// Undo and redo in the model. A change is kept as its offset, its counts
// and the bytes it removed; undoing it puts the removed bytes back in place
// of the inserted ones at the gap (keeping those for the redo), redoing it
// the other way.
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
#include "text/journal_record.h"
#include "text/positions.h"
#include "text/text_area.h"
#include "text/text_change.h"

namespace zu {

namespace {

UndoPlace placeNow(Editor& ed) {
  const FileBufferState& a = ed.active;
  return UndoPlace{cursorOffset(ed), a.markerOffset, a.cursorRow, a.viewLeft};
}

uint64_t changesEnd(const UndoHistory& h) { return h.changesBase + h.changes.size(); }
uint64_t bytesEnd(const UndoHistory& h) { return h.bytesBase + h.bytes.size(); }
UndoChange& changeAt(UndoHistory& h, uint64_t place) { return h.changes[place - h.changesBase]; }
const uint8_t* bytesAt(const UndoHistory& h, uint64_t place) { return h.bytes.data() + (place - h.bytesBase); }
// The end of step i's changes in the store.
uint64_t changesEndOf(const UndoHistory& h, size_t i) {
  return i + 1 < h.steps.size() ? h.steps[i + 1].firstChange : changesEnd(h);
}

// The steps that could have been redone go: a new change has been made.
void dropRedoSteps(UndoHistory& h) {
  if (h.applied == h.steps.size()) return;
  const UndoStep& first = h.steps[h.applied];
  h.changes.resize(first.firstChange - h.changesBase);
  h.bytes.resize(first.firstByte - h.bytesBase);
  h.steps.resize(h.applied);
  h.redoBytes.clear();
  if (h.savedAt > static_cast<int64_t>(h.applied)) h.savedAt = -1;
}

// The stores give up the places of dropped steps once they make half of them.
void closeUp(UndoHistory& h) {
  const uint64_t firstChange = h.steps.empty() ? changesEnd(h) : h.steps.front().firstChange;
  const uint64_t firstByte = h.steps.empty() ? bytesEnd(h) : h.steps.front().firstByte;
  const auto deadChanges = static_cast<size_t>(firstChange - h.changesBase);
  if (deadChanges > 0 && deadChanges >= h.changes.size() / 2) {
    h.changes.erase(h.changes.begin(), h.changes.begin() + static_cast<std::ptrdiff_t>(deadChanges));
    h.changesBase = firstChange;
  }
  const auto deadBytes = static_cast<size_t>(firstByte - h.bytesBase);
  if (deadBytes > 0 && deadBytes >= h.bytes.size() / 2) {
    h.bytes.erase(h.bytes.begin(), h.bytes.begin() + static_cast<std::ptrdiff_t>(deadBytes));
    h.bytesBase = firstByte;
  }
}

// Past either bound the oldest steps go, never the newest.
// The bytes the steps hold, n of them (the deque counts its own slowly).
size_t bytesHeld(const UndoHistory& h, size_t n) {
  if (n == 0) return h.redoBytes.size();
  const UndoStep& oldest = h.steps.front();
  return n * sizeof(UndoStep) + (changesEnd(h) - oldest.firstChange) * sizeof(UndoChange) +
         (bytesEnd(h) - oldest.firstByte) + h.redoBytes.size();
}

void keepBounds(UndoHistory& h) {
  size_t n = h.steps.size();
  if (n <= kUndoStepLimit && bytesHeld(h, n) <= kUndoByteLimit) return;
  while (n > 1 && (n > kUndoStepLimit || bytesHeld(h, n) > kUndoByteLimit)) {
    h.steps.pop_front();
    --n;
    if (h.applied > 0) --h.applied;
    h.savedAt = h.savedAt > 0 ? h.savedAt - 1 : -1;
  }
  closeUp(h);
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
    s.firstChange = changesEnd(h);
    s.firstByte = bytesEnd(h);
    h.steps.push_back(s);
    ++h.applied;  // the steps after it went with dropRedoSteps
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
  // The column count and the recovery journal follow every change of the text.
  columnsChangedFrom(ed, at);
  journalTextChange(ed, TextChange{.at = at, .removed = out, .inserted = inCount});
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
  a.viewRight = p.viewLeft + ed.screen.columns - 1;
  ed.text.keepDesiredColumn = false;
  clampCursorRow(ed);
  requestRedraw(ed, Redraw::Window);
}

// Whether the gap can give what playing step i back (forward) needs at its
// most, each change adding `removed - inserted` (the opposite); the text
// area grows for it where it may.
bool stepFits(Editor& ed, const UndoHistory& h, size_t i, bool back) {
  const uint64_t first = h.steps[i].firstChange;
  const uint64_t end = changesEndOf(h, i);
  int64_t growth = 0;
  int64_t need = 0;
  for (uint64_t k = 0; k < end - first; ++k) {
    const UndoChange& c = h.changes[(back ? end - 1 - k : first + k) - h.changesBase];
    growth += back ? c.removed - c.inserted : c.inserted - c.removed;
    need = std::max(need, growth);
  }
  return need == 0 || guardedFree(ed) >= need + 2 || roomFor(ed, need + 2);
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
  h.steps.back().after = placeNow(ed);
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
  const UndoStep& s = stepForChange(ed, h, at);
  if (changesEnd(h) > s.firstChange && at == h.changes.back().at + h.changes.back().inserted) {
    // Right after the last change's inserted bytes: one change of both (a
    // typed word is one change). Its removed bytes are the last stored.
    UndoChange& last = h.changes.back();
    last.removed += removed;
    last.inserted += inserted;
  } else {
    h.changes.push_back(UndoChange{at, removed, inserted, bytesEnd(h)});
  }
  if (removed > 0) {
    h.bytes.insert(h.bytes.end(), h.removed.begin(), h.removed.end());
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
  const size_t i = h.applied - 1;
  if (!stepFits(ed, h, i, true)) return UndoOutcome::NoRoom;
  const uint64_t first = h.steps[i].firstChange;
  const uint64_t end = changesEndOf(h, i);
  // The inserted bytes are kept for the redo as the changes are taken back.
  size_t total = 0;
  for (uint64_t k = first; k < end; ++k) total += static_cast<size_t>(changeAt(h, k).inserted);
  const size_t base = h.redoBytes.size();
  h.redoBytes.resize(base + total);
  for (uint64_t k = end; k-- > first;) {
    const UndoChange& c = changeAt(h, k);
    total -= static_cast<size_t>(c.inserted);
    copyTextBytes(ed, c.at, c.inserted, h.redoBytes.data() + base + total);
    replaceAt(ed, c.at, c.inserted, bytesAt(h, c.bytes), c.removed);
  }
  --h.applied;
  placeAt(ed, h.steps[i].before);
  ed.active.modified = static_cast<int64_t>(h.applied) != h.savedAt;
  return UndoOutcome::Done;
}

UndoOutcome redoStep(Editor& ed) {
  endUndoStep(ed);
  UndoHistory& h = ed.undo.active;
  h.typingRun = false;
  if (h.applied == h.steps.size()) return UndoOutcome::Nothing;
  const size_t i = h.applied;
  if (!stepFits(ed, h, i, false)) return UndoOutcome::NoRoom;
  const uint64_t first = h.steps[i].firstChange;
  const uint64_t end = changesEndOf(h, i);
  size_t total = 0;
  for (uint64_t k = first; k < end; ++k) total += static_cast<size_t>(changeAt(h, k).inserted);
  // The newest undone step's bytes are the last kept.
  const size_t base = h.redoBytes.size() - total;
  size_t from = base;
  for (uint64_t k = first; k < end; ++k) {
    const UndoChange& c = changeAt(h, k);
    replaceAt(ed, c.at, c.removed, h.redoBytes.data() + from, c.inserted);
    from += static_cast<size_t>(c.inserted);
  }
  h.redoBytes.resize(base);
  ++h.applied;
  placeAt(ed, h.steps[i].after);
  ed.active.modified = static_cast<int64_t>(h.applied) != h.savedAt;
  return UndoOutcome::Done;
}

size_t historyBytesHeld(const UndoHistory& h) { return bytesHeld(h, h.steps.size()); }

size_t historyMemory(const UndoHistory& h) {
  // The deque's nodes of 512 bytes and its map, and the vectors as allocated.
  constexpr size_t kNode = 512;
  const size_t perNode = std::max<size_t>(1, kNode / sizeof(UndoStep));
  return sizeof(UndoHistory) + (h.steps.size() / perNode + 1) * kNode + 8 * sizeof(void*) +
         h.changes.capacity() * sizeof(UndoChange) + h.bytes.capacity() + h.redoBytes.capacity() +
         h.removed.capacity();
}

}  // namespace zu
