// Fill and Justify. The cursor walks through the lines once: blanks and line
// ends after it are dropped, each word is moved across the gap, and the
// blanks and line ends of the new layout are put in at the gap. No line is
// copied out and back, and nothing is allocated.
//
// Columns count display cells, as everywhere in the editor: a character takes
// its columns (one for a byte in byte mode). Characters of U+0080 and up, and
// raw bytes 0x80 and up, are letters: never controls, which take no room, nor
// punctuation.
#include "block/fill.h"

#include <algorithm>

#include "block/marker.h"
#include "platform/host.h"
#include "state/editor.h"
#include "screen/status.h"
#include "screen/windows.h"
#include "search/jump.h"
#include "text/chars.h"
#include "text/gap_buffer.h"
#include "text/text_area.h"
#include "text/text_change.h"
#include "text/undo.h"
#include "text/file_buffers.h"

namespace zu {

namespace {

bool isBlank(uint8_t b) { return b == ' ' || b == kTab; }
bool isControl(uint8_t b) { return b < 0x20 || b == 0x7F; }
bool isPunctuation(uint8_t b) {
  return b > 0x20 && b < 0x7F && !(b >= '0' && b <= '9') && !(b >= 'A' && b <= 'Z') && !(b >= 'a' && b <= 'z');
}
// The gap after a word whose last character above 0x20 is c. Sentence ends
// already hold two blanks, so they count as plain.
bool isPunctuationGap(uint8_t c) { return isPunctuation(c) && !isSentenceEnd(c); }

// The byte at m[p] ends a word: a blank, the end mark, or a line end.
bool endsWord(const uint8_t* m, uint32_t p) {
  const uint8_t b = m[p];
  return isBlank(b) || b == kEndMark || (b == kCR && m[p + 1] == kLF);
}

// Index p (before the gap) starts a line: a line end lies just before it.
bool lineStartAt(const uint8_t* m, uint32_t p) { return m[p - 1] == kLF && m[p - 2] == kCR; }

// The cursor moves n bytes right or left within its line (no line end is
// crossed, so lineNumber stays).
void moveOn(Editor& ed, int32_t n) {
  GapBuffer& t = ed.text;
  hugeMove(ed, t.gapEnd, t.gapStart, n);
  t.gapStart += n;
  t.gapEnd += n;
}
void moveBack(Editor& ed, int32_t n) {
  GapBuffer& t = ed.text;
  t.gapStart -= n;
  t.gapEnd -= n;
  hugeMove(ed, t.gapStart, t.gapEnd, n);
}

bool messagePending(Editor& ed) { return ed.status.messagePending; }

// One blank before or after the cursor through the memory guard; false when
// refused (the report is shown).
bool blankBefore(Editor& ed) {
  const int32_t at = cursorOffset(ed);
  if (!insertBeforeCursor(ed, ' ')) {
    reportInsufficientMemory(ed);
    return false;
  }
  applyTextChange(ed, {.at = at, .inserted = 1, .marker = MarkerRule::Keep});
  return true;
}

bool blankAfter(Editor& ed) {
  const int32_t at = cursorOffset(ed);
  if (!insertAfterCursor(ed, ' ')) {
    reportInsufficientMemory(ed);
    return false;
  }
  applyTextChange(ed, {.at = at, .inserted = 1, .marker = MarkerRule::Keep});
  return true;
}

// Both bytes of a line end go in, or neither: each must pass the guard.
bool roomForLineEnd(Editor& ed) {
  if (roomFor(ed, 4)) return true;
  reportInsufficientMemory(ed);
  return false;
}

// A line end before the cursor; the cursor is on the next line.
bool lineEndBefore(Editor& ed) {
  if (!roomForLineEnd(ed)) return false;
  const int32_t at = cursorOffset(ed);
  insertBeforeCursor(ed, kCR);
  insertBeforeCursor(ed, kLF);
  applyTextChange(ed, {.at = at, .inserted = 2, .lineEnds = 1, .marker = MarkerRule::Keep});
  ++ed.active.lineNumber;
  return true;
}

// The text byte at an offset from textBase, on either side of the gap.
uint8_t byteAtOffset(Editor& ed, int32_t offset) {
  const int32_t cursor = cursorOffset(ed);
  const HugePtr p = offset < cursor ? ed.text.textBase + offset : ed.text.gapEnd + (offset - cursor);
  return ed.memory[p.at];
}

// The fill keeps the marker's offset, but the text from the marker's line on
// has been rewritten: an offset now past the end of the text goes to the end,
// one on the LF of a line end goes to its CR, and one inside a character to
// the character's start.
void keepMarkerInText(Editor& ed) {
  int32_t& marker = ed.active.markerOffset;
  const int32_t end = textLength(ed) + 1;
  if (marker > end) marker = end;
  if (marker > 1 && marker < end && byteAtOffset(ed, marker - 1) == kCR && byteAtOffset(ed, marker) == kLF) --marker;
  settleMarker(ed);
}

// One run of Fill or Justify from the start of the marker's line.
class Filler {
 public:
  Filler(Editor& ed, bool justify)
      : ed_(ed), s_(ed.active.settings), justify_(justify), start_(s_.paragraphIndent) {}

  void run(int32_t linesLeft) {
    while (linesLeft > 0) {
      // Between two input lines the text is whole: a signal may end it here.
      ed_.host.actOnSignals();
      --linesLeft;
      if (!fillInputLine()) return;
    }
    // The last output line gets its line end; the cursor goes back before it.
    if (words_ != 0 && !lineEndBefore(ed_)) return;
    moveLineBackward(ed_, 1);
    --ed_.active.lineNumber;
  }

 private:
  // The words of one input line; false when the fill is to stop.
  bool fillInputLine() {
    int32_t wordsRead = 0;
    for (;;) {
      if (messagePending(ed_)) return false;
      dropBlanksAfterCursor();
      int32_t wordControls = 0;
      int32_t width = 0;
      const int32_t length = measureWord(width, wordControls);
      if (length == 0) {
        if (!lineEndAfterCursor(ed_)) {
          // The empty last line of the text has no line end of its own: it
          // is where the text stops, not a blank line, so a filled text
          // filled again stays as it is.
          if (wordsRead == 0) return true;
          break;
        }
        dropLineEndAfterCursor();
        break;
      }
      ++wordsRead;
      for (;;) {
        if (!indent()) return false;
        if (col_ > start_ && col_ + width > s_.rightMargin + 1 + controls_) {
          if (!breakLine()) return false;
          continue;
        }
        break;
      }
      placeWord(length, width, wordControls);
    }
    if (wordsRead == 0) {
      // A blank line ends the paragraph: its last line is ended, and one
      // empty line stands for every blank one.
      start_ = s_.paragraphIndent;
      if (!lineEndBefore(ed_)) return false;
      col_ = 0;
      controls_ = 0;
      if (words_ != 0) {
        if (!lineEndBefore(ed_)) return false;
        words_ = 0;
      }
    }
    return !messagePending(ed_);
  }

  void dropBlanksAfterCursor() {
    GapBuffer& t = ed_.text;
    const HugePtr from = t.gapEnd;
    while (isBlank(m_()[t.gapEnd.at])) advanceGapEnd(ed_);
    if (t.gapEnd != from) {
      noteRemovedBytes(ed_, m_() + from.at, t.gapEnd - from);
      applyTextChange(ed_, {.at = cursorOffset(ed_), .removed = t.gapEnd - from, .marker = MarkerRule::Keep});
    }
  }

  void dropLineEndAfterCursor() {
    noteRemovedBytes(ed_, m_() + ed_.text.gapEnd.at, 2);
    ed_.text.gapEnd += 2;
    applyTextChange(ed_, {.at = cursorOffset(ed_), .removed = 2, .lineEnds = -1, .marker = MarkerRule::Keep});
  }

  // Bytes of the word after the cursor, its columns (a control counted as
  // one) and the controls among them.
  int32_t measureWord(int32_t& width, int32_t& controls) {
    uint32_t p = ed_.text.gapEnd.at;
    const uint32_t from = p;
    const bool utf8 = ed_.utf8;
    while (!endsWord(m_(), p)) {
      const uint8_t b = m_()[p];
      if (b < 0x80 || !utf8) {
        controls += isControl(b) ? 1 : 0;
        ++width;
        ++p;
      } else {
        // A character holds no ASCII byte, so it never reaches past the word.
        const CharShape c = charShapeAt(m_() + p, m_() + ed_.text.textEnd.at, true);
        width += c.columns;
        p += c.bytes;
      }
    }
    return static_cast<int32_t>(p - from);
  }

  // Blanks up to the start column; false when the fill is to stop.
  bool indent() {
    while (col_ < start_) {
      if (!blankBefore(ed_)) return false;
      ++col_;
    }
    return !messagePending(ed_);
  }

  // The word moves across the gap, followed by one blank, two after a
  // sentence end.
  void placeWord(int32_t length, int32_t width, int32_t wordControls) {
    GapBuffer& t = ed_.text;
    moveOn(ed_, length);
    controls_ += wordControls;
    ++words_;
    col_ += width + 1;
    if (!blankBefore(ed_)) return;
    if (isSentenceEnd(lastNonBlankBefore(ed_, t.gapStart))) {
      if (blankBefore(ed_)) ++col_;
    }
  }

  // Ends the output line before the word that does not fit; false when the
  // fill is to stop.
  bool breakLine() {
    GapBuffer& t = ed_.text;
    const HugePtr from = t.gapStart;
    while (byteBeforeCursor(ed_) == ' ') retreatGapStart(ed_);
    if (t.gapStart != from) {
      const int32_t removed = from - t.gapStart;
      noteRemovedBytes(ed_, m_() + t.gapStart.at, removed);
      applyTextChange(ed_, {.at = cursorOffset(ed_), .removed = removed, .marker = MarkerRule::Keep});
      col_ -= removed;
    }
    if (!roomForLineEnd(ed_)) return false;
    insertAfterCursor(ed_, kLF);
    insertAfterCursor(ed_, kCR);
    applyTextChange(ed_, {.at = cursorOffset(ed_), .inserted = 2, .lineEnds = 1, .marker = MarkerRule::Keep});
    if (justify_) justifyLine(ed_, words_ - 1, s_.rightMargin - col_ + controls_ + 1);
    moveLineForward(ed_, 1);
    ++ed_.active.lineNumber;
    col_ = 0;
    controls_ = 0;
    start_ = s_.leftMargin;  // a broken line always holds a word, so the paragraph goes on
    words_ = 0;
    return true;
  }

  // The memory is taken anew at each use: a blank put in may grow the area.
  const uint8_t* m_() const { return ed_.memory.data(); }

  Editor& ed_;
  const Settings& s_;
  const bool justify_;
  int32_t col_ = 0;       // output column
  int32_t start_;         // column the current output line starts at
  int32_t words_ = 0;     // words on the current output line
  int32_t controls_ = 0;  // control bytes in them
};

}  // namespace

int isSentenceEnd(uint8_t c) { return (c == '.' || c == '!' || c == '?') ? 1 : 0; }

void justifyLine(Editor& ed, int32_t gaps, int32_t blanks) {
  if (gaps < 1 || blanks < 1) return;
  GapBuffer& t = ed.text;
  const uint8_t* m = ed.memory.data();
  moveLineBackward(ed, 0);

  // Classify the gaps by the last character above 0x20 before each, as the
  // visit below will see it.
  int32_t punctuation = 0;
  uint8_t last = lastNonBlankBefore(ed, t.gapStart);
  uint32_t p = t.gapEnd.at;
  for (int32_t g = 0; g < gaps; ++g) {
    while (isBlank(m[p])) ++p;
    for (; !endsWord(m, p); ++p) {
      if (m[p] > 0x20) last = m[p];
    }
    if (isPunctuationGap(last)) ++punctuation;
  }
  const int32_t plain = gaps - punctuation;
  const int32_t q = blanks / gaps;
  const int32_t r = blanks % gaps;
  int32_t punctExtra = std::min(r, punctuation);
  int32_t plainExtra = std::min(r - punctExtra, plain);
  int32_t punctBase = std::min(blanks - r, punctuation);
  int32_t plainBase = std::min(blanks - r - punctBase, plain);

  bool& fromRight = ed.block.justifyFromRight;
  fromRight = !fromRight;
  if (fromRight) moveLineForward(ed, 0);
  for (int32_t g = 0; g < gaps; ++g) {
    m = ed.memory.data();  // the blanks put in may have grown the area
    // To the end of the word before the gap: the bytes passed are found
    // first, then moved across the gap at once.
    if (fromRight) {
      uint32_t q = t.gapStart.at;
      while (!lineStartAt(m, q) && !isBlank(m[q - 1])) --q;
      while (!lineStartAt(m, q) && isBlank(m[q - 1])) --q;
      moveBack(ed, static_cast<int32_t>(t.gapStart.at - q));
    } else {
      uint32_t q = t.gapEnd.at;
      while (isBlank(m[q])) ++q;
      while (!endsWord(m, q)) ++q;
      moveOn(ed, static_cast<int32_t>(q - t.gapEnd.at));
    }
    const bool punct = isPunctuationGap(lastNonBlankBefore(ed, t.gapStart));
    int32_t& extra = punct ? punctExtra : plainExtra;
    int32_t& base = punct ? punctBase : plainBase;
    int32_t give = 0;
    if (extra > 0) {
      --extra;
      give = q + 1;
    } else if (base > 0) {
      --base;
      give = q;
    }
    for (int32_t i = 0; i < give; ++i) {
      if (!blankAfter(ed)) break;
    }
    if (messagePending(ed)) break;
  }
  moveLineForward(ed, 0);
}

CommandResult fillLines(Editor& ed, FillMode mode) {
  if (checkBlock(ed)) return kDone | kFailed;
  FileBufferState& a = ed.active;
  // Modified even when nothing moves; the whole window is redrawn.
  applyTextChange(ed, {.at = cursorOffset(ed), .marker = MarkerRule::Keep, .redraw = Redraw::Window});
  const int32_t cursorLine = a.lineNumber;
  jumpToMarker(ed, false);
  const int32_t lines = cursorLine - a.lineNumber + 1;  // each taken whole
  moveLineBackward(ed, 0);
  Filler(ed, mode == FillMode::Justify).run(lines);
  keepMarkerInText(ed);
  clampCursorRow(ed);
  return messagePending(ed) ? kDone | kFailed : kDone;
}

}  // namespace zu
