// Adjust and the line shift under it. A shift changes only the blanks and
// tabs at the start of the line: to the right blanks go in after them (and
// are re-tabbed when tabs are in use), to the left blanks come out, a tab
// first turned into its blanks.
#include "block/adjust.h"

#include <cstring>
#include <limits>

#include "block/convert.h"
#include "state/editor.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "input/keys.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "text/text_area.h"
#include "text/text_change.h"
#include "text/undo.h"

namespace zu {

namespace {

constexpr int32_t kAdjustFreeMinimum = 10;

// One blank in before the cursor with the marker in step; false (with the
// memory report) when the gap is too small.
bool insertBlank(Editor& ed) {
  const int32_t at = cursorOffset(ed);
  if (!insertBeforeCursor(ed, ' ')) {
    reportInsufficientMemory(ed);
    return false;
  }
  applyTextChange(ed, {.at = at, .inserted = 1});
  return true;
}

// The byte before the cursor out, the marker in step.
void deleteBeforeCursor(Editor& ed) {
  retreatGapStart(ed);
  noteRemovedBytes(ed, &byteAt(ed, ed.text.gapStart), 1);
  applyTextChange(ed, {.at = cursorOffset(ed), .removed = 1});
}

void showShift(Editor& ed, int16_t total) {
  char line[32] = "SHIFT = ";
  const int length = formatSigned32(line + 8, total);
  std::memcpy(line + 8 + length, "      ", 7);
  writeString(ed, 0, kMessageRow, '@', line);
}

}  // namespace

int16_t shiftLine(Editor& ed, int16_t n) {
  if (n == 0) return 0;
  // Modified even when nothing moves.
  applyTextChange(ed, {.at = cursorOffset(ed), .marker = MarkerRule::Keep});
  moveLineBackward(ed, 0);
  while (byteAfterCursor(ed) == ' ' || byteAfterCursor(ed) == kTab) moveRightOneByte(ed);

  int32_t m = n;
  if (n > 0) {
    // A blank line is left alone, its blanks too.
    if (!isBlankLine(ed)) {
      while (m > 0 && insertBlank(ed)) --m;
      if (ed.active.settings.useTabs) {
        const int32_t end = cursorOffset(ed);
        moveLineBackward(ed, 0);
        spacesToTabs(ed, end - cursorOffset(ed), true);
      }
    }
  } else {
    while (m != 0) {
      const unsigned b = byteBeforeCursor(ed);
      if (b == ' ') {
        deleteBeforeCursor(ed);
        ++m;
      } else if (b == kTab) {
        // A tab becomes its blanks; the next pass takes one of them.
        deleteBeforeCursor(ed);
        const int32_t column = computeColumn(ed);
        for (int32_t w = nextTabStop(ed, column) - column; w > 0; --w) {
          if (!insertBlank(ed)) break;
        }
      } else {
        break;  // no indentation left
      }
    }
  }
  computeColumn(ed);
  return static_cast<int16_t>(n - m);
}

bool adjustKey(Editor& ed, const TypedKey& key, int16_t& total) {
  if (!key.isCommand) {
    beep(ed);
    return true;
  }
  switch (key.command) {
    case CommandCode::CharLeft:
      total = static_cast<int16_t>(total + shiftLine(ed, -1));
      break;
    case CommandCode::CharRight:
      // The total is a 16-bit count: it stops at its largest value.
      if (total == std::numeric_limits<int16_t>::max()) {
        beep(ed);
        return true;
      }
      total = static_cast<int16_t>(total + shiftLine(ed, 1));
      break;
    case CommandCode::LineUp:
      if (ed.active.lineNumber != 1) {
        lineUp(ed);
        shiftLine(ed, total);
      }
      break;
    case CommandCode::LineDown:
      if (lineDown(ed) == 0) shiftLine(ed, total);
      if (ed.active.cursorRow == ed.windows.windowHeight - 2) requestRedraw(ed, Redraw::Window);
      break;
    case CommandCode::Menu:
      return false;
    default:
      beep(ed);
      return true;
  }
  screenUpdate(ed);
  return true;
}

CommandResult adjustLines(Editor& ed) {
  int16_t total = 0;
  writeString(ed, 0, kTitleRow, '@', kAdjustTitleText);
  for (;;) {
    if (!roomFor(ed, kAdjustFreeMinimum)) {
      reportInsufficientMemory(ed);
      return kDone | kFailed;
    }
    ed.render.redraw = Redraw::None;  // each key of its own, as a main-loop turn
    requestRedraw(ed, Redraw::Line);
    showShift(ed, total);
    drawPositionFields(ed);
    drawSizeFields(ed);
    if (!adjustKey(ed, readKey(ed), total)) return kDone;
  }
}

}  // namespace zu
