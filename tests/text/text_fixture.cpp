// The marked-string text fixture for the text buffer tests.
#include "text/text_fixture.h"

#include <algorithm>

#include "state/editor.h"
#include "text/gap_buffer.h"

namespace zu::test {

namespace {

// Result of one pass over a marked string: the bytes without marks, plus 0-based positions that
// load() turns into editor state.
struct Parsed {
  std::string bytes;
  int32_t cursor = 0;   // index into bytes
  int32_t marker = -1;  // index into bytes, -1 when absent
};

// Marks add no bytes, so a mark's index is the byte count so far: "a^b|" gives marker 1, cursor 2.
// A repeated mark overrides the earlier one.
Parsed parse(std::string_view s) {
  Parsed p;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '|') {
      p.cursor = static_cast<int32_t>(p.bytes.size());
    } else if (s[i] == '^') {
      p.marker = static_cast<int32_t>(p.bytes.size());
    } else if (s[i] == '\n') {
      p.bytes += "\r\n";
    } else if (s.substr(i, 4) == "<CR>") {
      // substr stops at the end of the string, so a cut-off "<C" falls through as plain
      // characters.
      p.bytes += '\r';
      i += 3;
    } else if (s.substr(i, 4) == "<LF>") {
      p.bytes += '\n';
      i += 3;
    } else {
      p.bytes += s[i];
    }
  }
  return p;
}

}  // namespace

std::string plainText(std::string_view marked) { return parse(marked).bytes; }

// The pair is tested before the lone bytes, so CR CR LF becomes "<CR>" and then a newline.
std::string notation(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += '\n';
      ++i;
    } else if (bytes[i] == '\r') {
      out += "<CR>";
    } else if (bytes[i] == '\n') {
      out += "<LF>";
    } else {
      out += bytes[i];
    }
  }
  return out;
}

void TextFixture::load(std::string_view marked, int row) {
  Parsed p = parse(marked);
  setText(p.bytes);
  int32_t lineEnds = 0;
  for (int32_t i = 0; i < p.cursor; ++i) {
    // Counts a pair only when both bytes lie before the cursor; a cursor between CR and LF is
    // still on the earlier line.
    if (i + 1 < p.cursor && p.bytes[static_cast<size_t>(i)] == '\r' && p.bytes[static_cast<size_t>(i) + 1] == '\n')
      ++lineEnds;
    moveRightOneByte(ed);
  }
  ed.active.lineNumber = 1 + lineEnds;
  int limit = ed.windows.windowHeight - 2;
  ed.active.cursorRow = row >= 0 ? row : std::min(lineEnds, limit);
  // markerOffset is 1-based: "ab^c" has index 2 and stores 3. marked() subtracts the 1 again.
  ed.active.markerOffset = p.marker >= 0 ? p.marker + 1 : 1;
  showMarker = p.marker >= 0;
  computeColumn(ed);
  ed.active.desiredColumn = ed.text.cursorColumn;
  ed.text.freeCount = gapSize(ed);
}

std::string TextFixture::marked() {
  std::string bytes = text();
  int32_t cursor = cursorIndex();
  int32_t marker = showMarker ? ed.active.markerOffset - 1 : -1;
  // Insert the marks into the byte string first, so the notation never
  // splits a CR LF pair around them (the soundness check reports that).
  std::string withMarks;
  // Runs one step past the last byte so that marks at the end of the text are written too.
  for (int32_t i = 0; i <= static_cast<int32_t>(bytes.size()); ++i) {
    if (i == marker && marker != cursor) withMarks += '^';
    // Marks at the same place come out as "|^", even if loaded as "^|".
    if (i == cursor) withMarks += (marker == cursor) ? "|^" : "|";
    if (i < static_cast<int32_t>(bytes.size())) withMarks += bytes[static_cast<size_t>(i)];
  }
  return notation(withMarks);
}

std::string TextFixture::soundness() {
  std::string broken = checkInvariants(ed);
  if (!broken.empty()) return broken;
  int32_t column = cursorDisplayColumn(ed);
  if (ed.text.cursorColumn != column)
    return "cursorColumn " + std::to_string(ed.text.cursorColumn) + ", display column " + std::to_string(column);
  const FileBufferState& a = ed.active;
  if (a.cursorRow < 0 || a.cursorRow > ed.windows.windowHeight - 2)
    return "cursorRow " + std::to_string(a.cursorRow) + " outside the window";
  if (a.cursorRow > a.lineNumber - 1) return "cursorRow above line 1";
  return {};
}

// keepDesiredColumn lasts for one call: it spares desiredColumn once and is cleared.
void TextFixture::endTurn() {
  if (ed.text.keepDesiredColumn)
    ed.text.keepDesiredColumn = false;
  else
    ed.active.desiredColumn = ed.text.cursorColumn;
}

}  // namespace zu::test
