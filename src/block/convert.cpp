// Block Print and the Convert commands. Every conversion runs in place at
// the gap in one pass: the block is brought after the cursor with one move,
// then read from gapEnd and written at gapStart, byte by byte, with the
// display column kept as it goes; the whole change is then reported once.
// Columns count characters as the text's character rules take them; a byte
// below 0x80 is one column without asking.
#include "block/convert.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "block/marker.h"
#include "state/editor.h"
#include "screen/status.h"
#include "search/jump.h"
#include "text/chars.h"
#include "text/fold.h"
#include "text/gap_buffer.h"
#include "text/text_area.h"
#include "text/text_change.h"
#include "text/undo.h"
#include "platform/host.h"

namespace zu {

namespace {

constexpr CommandResult kRefused = kDone | kFailed;

// Printer bytes, gathered into writes of a few hundred bytes: the same bytes
// as one write each, without a pipe write per byte. A write that fails is
// counted as DOS counts a printer error; the printing goes on regardless.
class PrinterOutput {
 public:
  explicit PrinterOutput(Editor& ed) : ed_(ed) {}
  void put(uint8_t b) {
    buffer_[used_++] = b;
    if (used_ == sizeof buffer_) flush();
  }
  void blanks(int32_t n) {
    for (; n > 0; --n) put(' ');
  }
  void flush() {
    if (used_ == 0) return;
    if (ed_.host.printerWrite(buffer_, used_).deviceFailure) ++ed_.files.criticalErrorCount;
    used_ = 0;
  }
  // Ends the job and takes the printer's verdict into the error count.
  void finish() {
    flush();
    if (ed_.host.printerFinish().deviceFailure) ++ed_.files.criticalErrorCount;
  }

 private:
  Editor& ed_;
  uint8_t buffer_[512];
  uint32_t used_ = 0;
};

CommandResult printerNotReady(Editor& ed) {
  // The menu keeps the message for one turn and stays in the Block menu.
  showMessage(ed, kPrinterNotReadyText, MessageStay::UntilRowRewritten);
  return kBack | kFailed;
}

// The display column the cursor would have at the marker.
int32_t markerColumn(Editor& ed) {
  const HugePtr cursor = ed.text.gapStart;
  ed.text.gapStart = ed.text.textBase + ed.active.markerOffset;
  const int32_t column = cursorDisplayColumn(ed);
  ed.text.gapStart = cursor;
  return column;
}

int32_t blockLength(Editor& ed) { return cursorOffset(ed) - ed.active.markerOffset; }

template <bool kToUpper>
CommandResult convertCase(Editor& ed) {
  if (checkBlock(ed)) return kRefused;
  const int32_t at = ed.active.markerOffset;
  const int32_t length = blockLength(ed);
  noteRemovedBytes(ed, ed.memory.data() + (ed.text.textBase + at).at, length);
  foldCase(ed.memory.data() + (ed.text.textBase + at).at, length, kToUpper, ed.utf8);
  // The bytes changed in place: a change of equal length, the marker kept.
  applyTextChange(ed, {.at = at, .removed = length, .inserted = length, .marker = MarkerRule::Keep,
                       .redraw = Redraw::Window});
  return kDone;
}

}  // namespace

CommandResult printBlock(Editor& ed) {
  if (checkBlock(ed)) return kRefused;
  int32_t column = markerColumn(ed);
  ed.files.criticalErrorCount = 0;

  PrinterOutput out(ed);
  out.put(kLF);
  out.put(kCR);
  // The first line keeps its place although its start before the marker is not printed.
  out.blanks(column);
  out.flush();
  if (ed.files.criticalErrorCount != 0) {
    ed.host.printerFinish();  // ends the broken job; its failure is counted already
    return printerNotReady(ed);
  }

  const uint8_t* m = ed.memory.data();
  const uint32_t end = ed.text.gapStart.at;
  const bool utf8 = ed.utf8;  // kept local: the byte stores below could alias it
  for (uint32_t p = (ed.text.textBase + ed.active.markerOffset).at; p < end; ++p) {
    const uint8_t b = m[p];
    if (b == kTab) {
      const int32_t stop = nextTabStop(ed, column);
      out.blanks(stop - column);
      column = stop;
      continue;
    }
    if (b >= 0x80 && utf8) {
      // Every byte goes out as it is; the character takes its columns.
      const CharShape s = charShapeAt(m + p, m + end, true);
      for (int i = 0; i < s.bytes; ++i) out.put(m[p + static_cast<uint32_t>(i)]);
      p += s.bytes - 1u;
      column += s.columns;
      continue;
    }
    out.put(b);
    column = (b == kLF && m[p - 1] == kCR) ? 0 : column + 1;
  }
  out.put(kLF);
  out.put(kCR);
  out.finish();
  if (ed.files.criticalErrorCount != 0) return printerNotReady(ed);
  return kDone;
}

CommandResult upperCaseBlock(Editor& ed) { return convertCase<true>(ed); }
CommandResult lowerCaseBlock(Editor& ed) { return convertCase<false>(ed); }

CommandResult tabsToSpacesBlock(Editor& ed) {
  if (checkBlock(ed)) return kRefused;
  const int32_t length = blockLength(ed);
  const int rememberedRow = ed.active.cursorRow;
  jumpToMarker(ed, false);
  const int32_t at = cursorOffset(ed);
  int32_t column = computeColumn(ed);

  GapBuffer& t = ed.text;
  uint8_t* m = ed.memory.data();
  uint32_t r0 = t.gapEnd.at;
  const uint32_t w0 = t.gapStart.at;
  uint32_t end = r0 + static_cast<uint32_t>(length);
  int32_t free0 = guardedFree(ed);
  const bool utf8 = ed.utf8;  // kept local: the byte stores below could alias it
  uint32_t r = r0;
  uint32_t w = w0;
  int32_t lineEnds = 0;
  bool outOfMemory = false;
  // The blanks written may reach the block's first bytes before the pass
  // ends: they are kept for undo first.
  const std::vector<uint8_t> block(m + r0, m + end);
  while (r < end) {
    const uint8_t b = m[r];
    if (b >= 0x80 && utf8) {
      // A character moves across whole, no further than the block's end.
      const CharShape s = charShapeAt(m + r, m + end, true);
      for (int i = 0; i < s.bytes; ++i) m[w++] = m[r++];
      column += s.columns;
      continue;
    }
    if (b != kTab) {
      if (b == kLF && m[w - 1] == kCR) {
        ++lineEnds;
        column = 0;
      } else {
        ++column;
      }
      m[w++] = b;
      ++r;
      continue;
    }
    const int32_t stop = nextTabStop(ed, column);
    const int32_t blanks = stop - column;
    // Free bytes with the tab taken out; they must hold more than the
    // blanks and the two bytes every insertion leaves.
    const int32_t free = free0 + static_cast<int32_t>(r - r0) - static_cast<int32_t>(w - w0) + 1;
    if (free <= blanks + 2) {
      // The gap as it stands lies between w and r; the area may grow under
      // it, which moves the bytes still to be read up.
      t.gapStart = HugePtr(w);
      t.gapEnd = HugePtr(r);
      const int32_t shortBy = blanks + 3 - free;
      const int32_t before = gapSize(ed);
      if (!roomFor(ed, int64_t{before} + shortBy)) {
        outOfMemory = true;
        break;
      }
      const auto growth = static_cast<uint32_t>(gapSize(ed) - before);
      m = ed.memory.data();
      r += growth;
      r0 += growth;
      end += growth;
      free0 += static_cast<int32_t>(growth);
    }
    std::memset(m + w, ' ', static_cast<size_t>(blanks));
    w += static_cast<uint32_t>(blanks);
    ++r;
    column = stop;
  }
  t.gapStart = HugePtr(w);
  t.gapEnd = HugePtr(r);
  ed.active.lineNumber += lineEnds;
  noteRemovedBytes(ed, block.data(), static_cast<int32_t>(r - r0));
  applyTextChange(ed, {.at = at, .removed = static_cast<int32_t>(r - r0), .inserted = static_cast<int32_t>(w - w0),
                       .marker = MarkerRule::Keep, .redraw = Redraw::Window});

  if (outOfMemory) {
    // The cursor stays before the tab that did not fit.
    reportInsufficientMemory(ed);
    ed.active.cursorRow = std::min(rememberedRow, ed.active.lineNumber - 1);
    computeColumn(ed);
    return kRefused;
  }
  ed.active.cursorRow = rememberedRow;
  computeColumn(ed);
  return kDone;
}

CommandResult spacesToTabsBlock(Editor& ed) {
  if (checkBlock(ed)) return kRefused;
  const int32_t length = blockLength(ed);
  const int32_t line = ed.active.lineNumber;
  const int row = ed.active.cursorRow;
  jumpToMarker(ed, false);
  spacesToTabs(ed, length, false);
  ed.active.lineNumber = line;
  ed.active.cursorRow = row;
  computeColumn(ed);
  return kDone;
}

void spacesToTabs(Editor& ed, int32_t count, bool markerFollows) {
  GapBuffer& t = ed.text;
  uint8_t* m = ed.memory.data();
  const int32_t at = cursorOffset(ed);
  const uint32_t r0 = t.gapEnd.at;
  const uint32_t w0 = t.gapStart.at;
  uint32_t r = r0;
  uint32_t w = w0;
  int32_t column = cursorDisplayColumn(ed);
  int32_t processed = 0;
  const bool utf8 = ed.utf8;  // kept local: the byte stores below could alias it
  bool quote = false;
  // The pass writes no more bytes than `count`, so it can reach only the
  // first `count` bytes it read: those are kept for undo first (a run of
  // blanks may read on past them).
  std::vector<uint8_t> read;
  if (!markerFollows) read.assign(m + r0, m + r0 + count);
  while (processed < count) {
    const uint8_t b = m[r];
    if (b == ' ' && !quote) {
      const int32_t stop = nextTabStop(ed, column);
      int32_t k = 0;
      if (stop != column + 1) {
        // The run is replaceable when a blank of it ends at a stop or a tab
        // closes it; the end mark stops the look-ahead.
        for (int32_t j = 1;; ++j) {
          const uint8_t c = m[r + static_cast<uint32_t>(j)];
          if (c == kTab || (c == ' ' && nextTabStop(ed, column + j) == column + j + 1)) {
            k = j;
            break;
          }
          if (c != ' ') break;
        }
      }
      if (k > 0) {
        if (markerFollows) {
          // Reported change by change, the text being the new bytes up to
          // w and the old ones from r on.
          noteRemovedBytes(ed, m + r, k + 1);
          applyTextChange(ed, {.at = at + static_cast<int32_t>(w - w0), .removed = k + 1, .inserted = 1,
                               .marker = MarkerRule::Replace});
        }
        m[w++] = kTab;
        r += static_cast<uint32_t>(k + 1);
        processed += k + 1;
        column = nextTabStop(ed, column);
        continue;
      }
    }
    if (b >= 0x80 && utf8) {
      // A character moves across whole, no further than the bytes to do.
      const CharShape s = charShapeAt(m + r, m + r + static_cast<uint32_t>(count - processed), true);
      for (int i = 0; i < s.bytes; ++i) m[w++] = m[r++];
      processed += s.bytes;
      column += s.columns;
      continue;
    }
    m[w++] = b;
    ++r;
    ++processed;
    if (b == kTab) {
      column = nextTabStop(ed, column);
    } else if (b == kLF && m[w - 2] == kCR) {
      column = 0;
    } else {
      ++column;
    }
    // Quoted text, and the rest of its line, keeps its blanks.
    if (quote && column == 0) {
      quote = false;
    } else if (!quote && (b == '\'' || b == '"')) {
      quote = true;
    }
  }
  t.gapStart = HugePtr(w);
  t.gapEnd = HugePtr(r);
  if (!markerFollows) {
    noteRemovedBytes(ed, read.data(), count);
    noteRemovedBytes(ed, m + r0 + count, static_cast<int32_t>(r - r0) - count);
    applyTextChange(ed, {.at = at, .removed = static_cast<int32_t>(r - r0), .inserted = static_cast<int32_t>(w - w0),
                         .marker = MarkerRule::Keep, .redraw = Redraw::Window});
  }
}

}  // namespace zu
