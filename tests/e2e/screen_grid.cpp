// Text-grid screen expectations against the libvterm screen.
#include "e2e/screen_grid.h"

#include <vector>

namespace zu::e2e {

namespace {

// Rows of a grid block: lines up to their '|', the leading newline skipped.
std::vector<std::string> gridRows(std::string_view block) {
  std::vector<std::string> rows;
  if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
  while (!block.empty()) {
    size_t end = block.find('\n');
    std::string_view line = block.substr(0, end);
    // The last bar ends the row, so the text may hold bars itself: "a|b|" gives "a|b". A line
    // without one is kept whole.
    size_t bar = line.rfind('|');
    rows.emplace_back(line.substr(0, bar == std::string_view::npos ? line.size() : bar));
    // A final newline adds no row, as the loop ends on an empty block, while a blank line in the
    // middle gives an empty row.
    if (end == std::string_view::npos) break;
    block.remove_prefix(end + 1);
  }
  return rows;
}

// The characters of a UTF-8 string, one string per character.
std::vector<std::string> characters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    // The lead byte gives the length: 0xC3 is at least 0xC0 but below 0xE0, so two bytes are
    // taken.
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

// Reverse video counts as 'J' only with default colours and no bold; 'B' ignores bold.
char attributeLetter(const Cell& c) {
  if (!c.reverse && !c.bold && c.defaultFg && c.defaultBg) return ' ';
  if (c.reverse && !c.bold && c.defaultFg && c.defaultBg) return 'J';
  if (!c.reverse && c.fg == 8 && c.bg == 7) return 'B';
  return '?';
}

::testing::AssertionResult screenMatches(const PtySession& s, int firstRow, std::string_view rows,
                                         std::string_view attributes) {
  std::vector<std::string> text = gridRows(rows);
  std::vector<std::string> attrs = gridRows(attributes);
  bool ok = true;
  std::string report;
  for (size_t i = 0; i < text.size(); ++i) {
    int r = firstRow + static_cast<int>(i);
    std::vector<std::string> want = characters(text[i]);
    bool rowOk = true;
    bool cursorMarked = false;
    for (int c = 0; c < 80; ++c) {
      // Columns past the end of the expected text must be blank, so leftovers on the right fail
      // the row.
      std::string w = c < static_cast<int>(want.size()) ? want[c] : " ";
      Cell cell = s.cell(r, c);
      // A '^' marks the cursor unless the screen really shows one there. The character under the
      // marker is not compared: "^wo" accepts "two".
      if (w == "^" && cell.text != "^") {
        cursorMarked = true;
        if (s.cursorRow() != r || s.cursorColumn() != c) rowOk = false;
        continue;
      }
      if (cell.text != w) rowOk = false;
    }
    // A row without a marker also claims that the cursor is elsewhere. A real '^' under the cursor
    // is let through.
    if (!cursorMarked && s.cursorRow() == r && static_cast<int>(want.size()) > s.cursorColumn() &&
        want[static_cast<size_t>(s.cursorColumn())] != "^") {
      rowOk = false;  // the cursor is on this row but not where the grid says
    }
    // The same claim holds right of the text: with "abc" expected, a cursor in column 5 fails the
    // row.
    if (!cursorMarked && s.cursorRow() == r && static_cast<int>(want.size()) <= s.cursorColumn()) rowOk = false;
    // Attributes are checked only for rows the grid supplies, so leaving it out checks none.
    if (i < attrs.size()) {
      for (int c = 0; c < 80; ++c) {
        char w = c < static_cast<int>(attrs[i].size()) ? attrs[i][static_cast<size_t>(c)] : ' ';
        if (attributeLetter(s.cell(r, c)) != w) rowOk = false;
      }
    }
    ok = ok && rowOk;
    std::string attrRow;
    for (int c = 0; c < 80; ++c) attrRow += attributeLetter(s.cell(r, c));
    while (!attrRow.empty() && attrRow.back() == ' ') attrRow.pop_back();
    // Matching rows are reported too, so a failure shows the whole area with "!!" on the rows that
    // differ.
    report += (rowOk ? "   " : "!! ") + std::to_string(r) + " want |" + text[i] + "|\n";
    report += "      got  |" + s.row(r) + "|  attrs |" + attrRow + "|\n";
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs (cursor at row " << s.cursorRow() << ", column "
                                       << s.cursorColumn() << "):\n"
                                       << report;
}

::testing::AssertionResult screenBecomes(PtySession& s, int firstRow, std::string_view rows,
                                         std::string_view attributes) {
  // The result is dropped because the comparison below repeats it with a full report; no output is
  // read in between, so both see the same screen.
  s.waitUntil([&] { return static_cast<bool>(screenMatches(s, firstRow, rows, attributes)); });
  return screenMatches(s, firstRow, rows, attributes);
}

}  // namespace zu::e2e
