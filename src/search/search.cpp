// Search and Replace. A search looks for the string in place, on each side of
// the gap, with a scan that tests many positions at once, and then moves the
// cursor once: to the same place, with the same line count, as stepping the
// cursor one character at a time and comparing at every step would.
#include "search/search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host.h"
#include "state/editor.h"
#include "input/prompt.h"
#include "screen/render.h"
#include "screen/status.h"
#include "search/jump.h"
#include "text/char_class.h"
#include "editing/editing.h"
#include "text/fold.h"
#include "text/gap_buffer.h"
#include "text/text_area.h"
#include "text/text_change.h"
#include "text/undo.h"
#include "text/positions.h"

namespace zu {

namespace {

constexpr const char* kNotFoundText = "Target string not found.";

// The search string as a per-position test: a text byte b matches position k
// when (b | fold[k]) == want[k]. Ignoring case, a letter's want is its lower
// case form and fold is 0x20, which lets exactly its two forms through. The
// first character folds A..Z only; the further ones also the upper-case
// entries 0xC1..0xDA in byte mode, and in UTF-8 text the Latin-1 letters
// U+00C0..U+00DE (not U+00D7) instead: the byte after their 0xC3 lead folds
// like an ASCII letter. Raw bytes of UTF-8 text never fold.
struct Pattern {
  int length = 0;
  std::array<uint8_t, kSearchSize> fold{};
  std::array<uint8_t, kSearchSize> want{};
  bool edgeByteOfLineEnd = false;  // begins with an LF or ends with a CR
  bool edgeByteAbove7F = false;    // UTF-8 text only: may begin or end inside a character
};

Pattern makePattern(const Editor& ed) {
  Pattern p;
  const bool ignoreCase = ed.active.settings.caseSensitive == 0;
  const auto* s = reinterpret_cast<const uint8_t*>(ed.search.searchString.data());
  for (int k = 0; k < kSearchSize && s[k] != 0; ++k) {
    const uint8_t b = s[k];
    uint8_t want = b;
    bool letter = false;
    if (ignoreCase) {
      if (b < 0x80) {
        want = (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + 0x20) : b;
        letter = want >= 'a' && want <= 'z';
      } else if (!ed.utf8) {
        if (k > 0) {
          want = lowerCase(b);
          letter = isLowerCase(want);
        }
      } else if (k >= 2 && s[k - 1] == kLatin1LetterLead) {
        // 0xC3 is never inside another character, so at k - 1 >= 1 it
        // leads a further character; with a continuation byte it is whole.
        letter = isUpperLatin1Tail(b) || isLowerLatin1Tail(b);
        want = letter ? static_cast<uint8_t>(b | 0x20) : b;
      }
    }
    p.fold[k] = letter ? 0x20 : 0;
    p.want[k] = want;
    p.length = k + 1;
  }
  p.edgeByteOfLineEnd = p.length > 0 && (p.want[0] == kLF || p.want[p.length - 1] == kCR);
  p.edgeByteAbove7F = ed.utf8 && p.length > 0 && (s[0] >= 0x80 || s[p.length - 1] >= 0x80);
  return p;
}

bool matchesAt(const Pattern& p, const uint8_t* text) {
  for (int k = 0; k < p.length; ++k) {
    if ((text[k] | p.fold[k]) != p.want[k]) return false;
  }
  return true;
}

// Positions are tested a block at a time on the first and the last character
// of the string, in vector lanes; a block without a hit costs one test, the
// hits of the others are read back eight at a time, and only a hit is
// compared in full. The text is fetched a page ahead of the scan, so that
// reaching a page does not wait for its first bytes.
constexpr int kBlock = 64;
constexpr int kWords = kBlock / 8;
constexpr int kFetchAhead = 4096;

using Lanes = uint8_t __attribute__((vector_size(16)));

// Byte k of the words is 1 where position k of the block may begin an
// occurrence; false when no position of the block may.
// The first and the last character's tests in lanes, made once per search.
struct EdgeLanes {
  Lanes fold0, want0, foldLast, wantLast;
  int lastAt;  // the last character's place in the string
  explicit EdgeLanes(const Pattern& p) : lastAt(p.length - 1) {
    for (int k = 0; k < 16; ++k) {
      fold0[k] = p.fold[0];
      want0[k] = p.want[0];
      foldLast[k] = p.fold[p.length - 1];
      wantLast[k] = p.want[p.length - 1];
    }
  }
};

bool markCandidates(const EdgeLanes& e, const uint8_t* text, std::array<uint64_t, kWords>& words) {
  const uint8_t* last = text + e.lastAt;
  Lanes hits[kBlock / 16];
  Lanes any{};
  for (int j = 0; j < kBlock / 16; ++j) {
    Lanes a, b;
    std::memcpy(&a, text + 16 * j, sizeof a);
    std::memcpy(&b, last + 16 * j, sizeof b);
    hits[j] = reinterpret_cast<Lanes>((a | e.fold0) == e.want0) & reinterpret_cast<Lanes>((b | e.foldLast) == e.wantLast) & 1;
    any |= hits[j];
  }
  uint64_t half[2];
  std::memcpy(half, &any, sizeof half);
  if ((half[0] | half[1]) == 0) return false;
  std::memcpy(words.data(), hits, sizeof hits);
  return true;
}

// The first position in [from, to) at which the whole string lies before
// `to`, matches and is accepted; -1 when none.
template <typename Accept>
int64_t findFirst(const Pattern& p, const uint8_t* m, int64_t from, int64_t to, Accept accept) {
  const int64_t end = to - p.length + 1;  // candidates lie before it
  int64_t i = from;
  const EdgeLanes edges(p);
  std::array<uint64_t, kWords> words;
  for (; i + kBlock <= end; i += kBlock) {
    __builtin_prefetch(m + i + kFetchAhead);
    if (!markCandidates(edges, m + i, words)) continue;
    for (int w = 0; w < kWords; ++w) {
      if (words[w] == 0) continue;
      for (int j = 0; j < 8; ++j) {
        const int64_t at = i + w * 8 + j;
        if (matchesAt(p, m + at) && accept(at)) return at;
      }
    }
  }
  for (; i < end; ++i) {
    if (matchesAt(p, m + i) && accept(i)) return i;
  }
  return -1;
}

// The last such position; -1 when none.
template <typename Accept>
int64_t findLast(const Pattern& p, const uint8_t* m, int64_t from, int64_t to, Accept accept) {
  int64_t end = to - p.length + 1;
  const EdgeLanes edges(p);
  std::array<uint64_t, kWords> words;
  for (; end - kBlock >= from; end -= kBlock) {
    const int64_t base = end - kBlock;
    __builtin_prefetch(m + base - kFetchAhead);
    if (!markCandidates(edges, m + base, words)) continue;
    for (int w = kWords - 1; w >= 0; --w) {
      if (words[w] == 0) continue;
      for (int j = 7; j >= 0; --j) {
        const int64_t at = base + w * 8 + j;
        if (matchesAt(p, m + at) && accept(at)) return at;
      }
    }
  }
  for (int64_t i = end - 1; i >= from; --i) {
    if (matchesAt(p, m + i) && accept(i)) return i;
  }
  return -1;
}

// The active text as one run of bytes by offset from textBase: the
// sentinel's LF at 0, then the text on both sides of the gap; -1 from the
// end mark on.
struct TextView {
  const uint8_t* m;
  uint32_t base;
  int32_t cursor;
  uint32_t gapEnd;
  int32_t afterLength;

  explicit TextView(Editor& ed)
      : m(ed.memory.data()),
        base(ed.text.textBase.at),
        cursor(cursorOffset(ed)),
        gapEnd(ed.text.gapEnd.at),
        afterLength(ed.text.textEnd - ed.text.gapEnd) {}

  int at(int32_t offset) const {
    if (offset < cursor) return m[base + static_cast<uint32_t>(offset)];
    if (offset - cursor < afterLength) return m[gapEnd + static_cast<uint32_t>(offset - cursor)];
    return -1;
  }
};

// An occurrence never begins or ends inside a line end, so that the cursor
// before or behind it never parts a CR from its LF.
bool keepsLineEnds(const Pattern& p, const TextView& v, int32_t offset) {
  if (!p.edgeByteOfLineEnd) return true;
  if (v.at(offset) == kLF && v.at(offset - 1) == kCR) return false;
  const int32_t end = offset + p.length;
  return !(v.at(end - 1) == kCR && v.at(end) == kLF);
}

// In UTF-8 text an occurrence begins and ends between characters, so that
// the cursor before or behind it is never inside one: the bytes of é hold no
// occurrence of a lone 0xA9. The gap lies between characters, so the text is
// read as one run across it.
bool betweenCharacters(const TextView& v, int32_t offset) {
  uint8_t run[7];
  const int32_t first = std::max(offset - 3, 0);
  int n = 0;
  for (int32_t o = first; o < offset + 4; ++o) {
    const int b = v.at(o);
    if (b < 0) break;
    run[n++] = static_cast<uint8_t>(b);
  }
  return startsChar(run, run + (offset - first), run + n, true);
}

bool acceptable(const Pattern& p, const TextView& v, int32_t offset) {
  if (!keepsLineEnds(p, v, offset)) return false;
  return !p.edgeByteAbove7F || (betweenCharacters(v, offset) && betweenCharacters(v, offset + p.length));
}

// Moves the cursor behind the next occurrence; recentres the window when
// asked (Replace All follows the window itself).
SearchOutcome findForward(Editor& ed, bool recentre) {
  SearchOutcome result = SearchOutcome::StringEmpty;
  if (ed.search.searchString[0] != 0) {
    const Pattern p = makePattern(ed);
    const GapBuffer& t = ed.text;
    const TextView v(ed);
    // The text after the cursor is one run, up to the end mark.
    const int64_t at = findFirst(p, ed.memory.data(), t.gapEnd.at, t.textEnd.at, [&](int64_t i) {
      return acceptable(p, v, v.cursor + static_cast<int32_t>(i - t.gapEnd.at));
    });
    if (at >= 0) {
      moveToOffset(ed, cursorOffset(ed) + static_cast<int32_t>(at + p.length - t.gapEnd.at));
      result = SearchOutcome::Found;
    } else {
      reportNotFound(ed);
      result = SearchOutcome::NotFound;
    }
    if (recentre) recentreWindow(ed);
  }
  ed.search.lastForward = result;
  return result;
}

// Replace All recentres the window after every step, and the window the user
// finally sees follows from each of those steps (where its first line went,
// how far it was scrolled sideways); only the last one is drawn. The column
// of each step is counted on from the start of the latest occurrence, not
// from the start of its line, so that a long line is not counted again for
// each of its occurrences.
struct Trail {
  uint32_t at = 0;     // a position before the cursor, in front of the bytes still to change
  int32_t column = 0;  // its column
};

Trail lineStartBefore(Editor& ed, uint32_t position) {
  const uint8_t* m = ed.memory.data();
  uint32_t q = position - 1;
  while (!(m[q] == kLF && m[q - 1] == kCR)) --q;  // the sentinel line end stops it
  return {q + 1, 0};
}

// The column at `to`, counted on from the trail as cursorDisplayColumn
// counts from the start of the line; a line end between restarts it.
int32_t columnFrom(Editor& ed, const Trail& trail, uint32_t to) {
  const uint8_t* m = ed.memory.data();
  for (uint32_t p = to; p > trail.at; --p) {
    if (m[p - 1] == kLF && m[p - 2] == kCR) return columnAfter(ed, p, to, 0);
  }
  return columnAfter(ed, trail.at, to, trail.column);
}

// What recentreWindow leaves behind, without drawing: the cursor's row and
// column and what a screen update records of them.
void recentreUndrawn(Editor& ed, int32_t column) {
  FileBufferState& a = ed.active;
  placeCursorRow(ed);
  ed.text.cursorColumn = column;
  updateHorizontalView(ed);
  a.lastViewLeft = a.viewLeft;
  a.lastLineNumber = a.lineNumber;
  a.lastCursorRow = a.cursorRow;
}

// The line ends (CR LF) that `bytes` would hold between the byte `before`
// and the byte `after` (0: only those whose LF is among the bytes).
int32_t lineEndsAmong(uint8_t before, const uint8_t* bytes, int32_t count, uint8_t after) {
  int32_t n = 0;
  uint8_t previous = before;
  for (int32_t i = 0; i < count; ++i) {
    n += previous == kCR && bytes[i] == kLF;
    previous = bytes[i];
  }
  return n + (previous == kCR && after == kLF);
}

// Replaces the occurrence that ends at the cursor by the replacement; false
// (nothing changed) when the gap cannot take it.
bool replaceOccurrence(Editor& ed) {
  GapBuffer& t = ed.text;
  const auto searchLength = static_cast<int32_t>(std::strlen(ed.search.searchString.data()));
  const auto replacementLength = static_cast<int32_t>(std::strlen(ed.search.replacement.data()));
  const int32_t d = replacementLength - searchLength;
  if (!roomFor(ed, d + 3)) return false;
  uint8_t* m = ed.memory.data();  // taken after the area may have grown

  const HugePtr start = t.gapStart - searchLength;
  const uint8_t before = m[start.at - 1];
  const uint8_t after = m[t.gapEnd.at];
  const auto* replacement = reinterpret_cast<const uint8_t*>(ed.search.replacement.data());
  // Line ends before the cursor, and in the whole text (one may be made or
  // broken where the replacement meets the text after the cursor).
  const int32_t removedBefore = lineEndsAmong(before, m + start.at, searchLength, 0);
  const int32_t insertedBefore = lineEndsAmong(before, replacement, replacementLength, 0);
  const int32_t removedAll = lineEndsAmong(before, m + start.at, searchLength, after);
  const int32_t insertedAll = lineEndsAmong(before, replacement, replacementLength, after);

  const int32_t at = start - t.textBase;
  t.gapStart = start;
  ed.active.lineNumber -= removedBefore;
  const int32_t atLine = ed.active.lineNumber;
  noteRemovedBytes(ed, m + start.at, searchLength);  // the replacement writes over them
  std::memcpy(m + t.gapStart.at, replacement, static_cast<size_t>(replacementLength));
  t.gapStart += replacementLength;
  ed.active.lineNumber += insertedBefore;

  TextChange change;
  change.at = at;
  change.removed = searchLength;
  change.inserted = replacementLength;
  change.lineEnds = insertedAll - removedAll;
  change.atLine = atLine;
  change.marker = MarkerRule::Replace;
  change.otherLine = OtherLineRule::WhenBelow;
  applyTextChange(ed, change);

  // A CR left before the cursor with an LF after it is a line end from now
  // on: the cursor goes behind it.
  if (t.gapStart.at > t.textBase.at + 1 && m[t.gapStart.at - 1] == kCR && m[t.gapEnd.at] == kLF) {
    moveToOffset(ed, cursorOffset(ed) + 1);
  }
  // So is a character that the replacement's last bytes now begin.
  settleCharAtCursor(ed);
  return true;
}

// The replacements made so far stay; the one at the cursor is not made.
CommandResult outOfRoom(Editor& ed) {
  showMessage(ed, kInsufficientMemoryText, MessageStay::UntilNextKey);
  return kDone | kFailed;
}

}  // namespace

void reportNotFound(Editor& ed) { showMessage(ed, kNotFoundText, MessageStay::UntilRowRewritten); }

CommandResult searchCommand(Editor& ed) {
  if (!promptForText(ed, "Search for what?", ed.search.searchString, kTitleRow)) return kBack;
  if (ed.search.searchString[0] == 0) return kDone;
  return kFollowUp;
}

SearchOutcome searchForward(Editor& ed) { return findForward(ed, true); }

CommandResult stepAfterSearch(SearchOutcome outcome, CommandResult onward) {
  switch (outcome) {
    case SearchOutcome::Found: return onward;
    case SearchOutcome::NotFound: return onward | kFailed;
    case SearchOutcome::StringEmpty: break;
  }
  return kDone;
}

SearchOutcome searchBackward(Editor& ed) {
  if (ed.search.searchString[0] == 0) return SearchOutcome::StringEmpty;
  const Pattern p = makePattern(ed);
  const GapBuffer& t = ed.text;
  const uint8_t* m = ed.memory.data();
  const TextView v(ed);
  const int32_t cursor = v.cursor;

  // First the positions whose occurrence would reach over the cursor: their
  // bytes lie on both sides of the gap.
  int32_t found = -1;
  for (int32_t j = cursor - 1; j >= 1 && j > cursor - p.length; --j) {
    int k = 0;
    while (k < p.length) {
      const int b = v.at(j + k);
      if (b < 0 || (static_cast<uint8_t>(b) | p.fold[k]) != p.want[k]) break;
      ++k;
    }
    if (k == p.length && acceptable(p, v, j)) {
      found = j;
      break;
    }
  }
  // Then the text before the cursor, the sentinel line end excluded.
  if (found < 0) {
    const int64_t at = findLast(p, m, t.textBase.at + 1, t.gapStart.at, [&](int64_t i) {
      return acceptable(p, v, static_cast<int32_t>(i - t.textBase.at));
    });
    if (at >= 0) found = static_cast<int32_t>(at - t.textBase.at);
  }

  SearchOutcome result = SearchOutcome::NotFound;
  if (found >= 0) {
    moveToOffset(ed, found);
    result = SearchOutcome::Found;
  } else {
    reportNotFound(ed);
  }
  recentreWindow(ed);
  return result;
}

CommandResult replaceCommand(Editor& ed) {
  if (!promptForText(ed, "Replace what?", ed.search.searchString, kTitleRow)) return kBack;
  if (ed.search.searchString[0] == 0) return kDone;
  // An empty replacement is allowed: the occurrences are then deleted.
  if (!promptForText(ed, "Replace with what?", ed.search.replacement, kTitleRow)) return kBack;
  return stepAfterSearch(searchForward(ed), kFollowUp);
}

CommandResult replaceAnswer(Editor& ed, char answer) {
  if (ed.search.lastForward != SearchOutcome::Found) {
    reportNotFound(ed);
    ed.status.messagePending = true;
    return kDone | kFailed;
  }
  if (answer == 'S') return stepAfterSearch(searchForward(ed), kBack);
  if (answer != 'A') {
    if (!replaceOccurrence(ed)) return outOfRoom(ed);
    recentreWindow(ed);
    if (answer == 'O') return kDone;
    return stepAfterSearch(searchForward(ed), kBack);
  }

  // All: through to the end of the text, drawn once at the end.
  const auto searchLength = static_cast<uint32_t>(std::strlen(ed.search.searchString.data()));
  Trail trail = lineStartBefore(ed, ed.text.gapStart.at - searchLength);
  for (;;) {
    // Between two replacements the text is whole: a signal may end it here.
    ed.host.actOnSignals();
    const uint32_t start = ed.text.gapStart.at - searchLength;
    trail = {start, columnFrom(ed, trail, start)};
    if (!replaceOccurrence(ed)) {
      recentreWindow(ed);
      return outOfRoom(ed);
    }
    recentreUndrawn(ed, columnFrom(ed, trail, ed.text.gapStart.at));
    if (findForward(ed, false) != SearchOutcome::Found) {
      recentreWindow(ed);
      return kDone;
    }
    recentreUndrawn(ed, columnFrom(ed, trail, ed.text.gapStart.at));
  }
}

}  // namespace zu
