// The Define commands that ask for a tab interval, variable tab stops and the
// margins, and the builder of the fixed-interval TabTable. Every refused
// answer is reported on row 1 and the question is asked again.
#include "menu/settings.h"

#include <cstring>

#include "menu/menu.h"
#include "input/prompt.h"
#include "screen/status.h"
#include "screen/video.h"
#include "state/editor.h"
#include "text/gap_buffer.h"

namespace zu {

namespace {

constexpr int kTabIntervalAnswerSize = 60;
constexpr int kMarginsAnswerSize = 42;
constexpr int kMaxTabStops = 20;

// The refusal of an answer: it stays on row 1 while the question is asked
// again on row 0 (no messagePending: the next menu or main-loop write of
// row 1 replaces it).
void refuse(Editor& ed, const char* text) { showMessage(ed, text, MessageStay::UntilRowRewritten, true); }

// Appends the decimal value to text at position pos; returns the new end.
int appendNumber(char* text, int pos, int size, int value) {
  pos += formatUnsigned16(text + pos, size - pos, static_cast<uint16_t>(value));
  return pos;
}

}  // namespace

CommandResult askTabInterval(Editor& ed) {
  Settings& s = ed.active.settings;
  for (;;) {
    char answer[kTabIntervalAnswerSize] = {};
    formatUnsigned16(answer, kTabIntervalAnswerSize, static_cast<uint16_t>(s.tabInterval));
    if (!promptForText(ed, "Enter fixed tab interval.", answer, kTitleRow)) return kBack;
    int16_t value = 0;
    if (parseNumberList(&value, answer, 1) == 1 && value >= 2 && value <= 100) {
      s.tabInterval = value;
      fillFixedTabTable(ed);
      computeColumn(ed);
      return kDone;
    }
    refuse(ed, "The fixed tab interval must be between 2 and 100.");
  }
}

CommandResult askTabStops(Editor& ed) {
  Settings& s = ed.active.settings;
  char* list = ed.settingsState.tabStopList.data();
  for (;;) {
    if (!promptForText(ed, "Enter tab columns: ", ed.settingsState.tabStopList, kTitleRow)) return kBack;
    int16_t stops[kMaxTabStops] = {};
    const int count = parseNumberList(stops, list, kMaxTabStops);
    if (count == 0) return kDone;
    bool good = count > 0;
    for (int i = 0; good && i < count; ++i) good = stops[i] >= 1 && stops[i] <= 255;
    if (!good) {
      refuse(ed, "Enter tab stops as a list of numbers between 1 and 255 separated by commas.");
      continue;
    }
    // Each 1-based stop v is column v - 1, recorded in the column just
    // before it; then every column takes the nearest recorded stop to its
    // right. Past the last stop the table holds the leftmost stop: it is
    // not right of the column, so tabs there follow the fixed interval, and
    // a Tab that starts a new line goes to that line's first stop. (The
    // leftmost, not the first listed: the list need not be sorted.)
    s.tabTable.fill(0);
    int16_t leftmost = stops[0];
    for (int i = 0; i < count; ++i) {
      if (stops[i] >= 2) s.tabTable[stops[i] - 2] = static_cast<uint8_t>(stops[i] - 1);
      if (stops[i] < leftmost) leftmost = stops[i];
    }
    s.tabTable[255] = static_cast<uint8_t>(leftmost - 1);
    for (int k = 254; k >= 0; --k) {
      if (s.tabTable[k] == 0) s.tabTable[k] = s.tabTable[k + 1];
    }
    computeColumn(ed);
    return kDone;
  }
}

CommandResult askMargins(Editor& ed) {
  Settings& s = ed.active.settings;
  for (;;) {
    char answer[kMarginsAnswerSize] = {};
    int pos = appendNumber(answer, 0, kMarginsAnswerSize, s.leftMargin + 1);
    answer[pos++] = ',';
    pos = appendNumber(answer, pos, kMarginsAnswerSize, s.rightMargin + 1);
    answer[pos++] = ',';
    appendNumber(answer, pos, kMarginsAnswerSize, s.paragraphIndent + 1);

    if (!promptForText(ed, "Enter left margin, right margin, paragraph indent.", answer, kTitleRow)) return kBack;
    if (answer[0] == 0) return kDone;
    int16_t v[3] = {};
    const int count = parseNumberList(v, answer, 3);
    bool good = count > 0;
    for (int i = 0; good && i < count; ++i) good = v[i] >= 1 && v[i] <= 9999;
    if (good && count >= 2 && v[1] <= v[0]) good = false;
    if (!good) {
      refuse(ed, "Enter new left margin column, and optionally, right margin and paragraph indent.");
      continue;
    }
    s.leftMargin = static_cast<int16_t>(v[0] - 1);
    if (count >= 2) s.rightMargin = static_cast<int16_t>(v[1] - 1);
    s.paragraphIndent = count == 3 ? static_cast<int16_t>(v[2] - 1) : s.leftMargin;
    return kDone;
  }
}

}  // namespace zu
