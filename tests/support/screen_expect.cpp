// Text-grid screen expectations: parsing, comparing and printing.
#include "support/screen_expect.h"

#include <sstream>
#include <vector>

namespace zu::test {

namespace {

// The rows of an expectation block: every line that ends in '|', without it.
// Blank lines (the raw string's first and last) are skipped.
std::vector<std::string> parseGrid(std::string_view block) {
  std::vector<std::string> rows;
  size_t pos = 0;
  // With <= a last line without a newline is still taken, and a block ending in a newline yields
  // one more empty line, which is skipped below.
  while (pos <= block.size()) {
    size_t end = block.find('\n', pos);
    if (end == std::string_view::npos) end = block.size();
    std::string_view line = block.substr(pos, end - pos);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
      // The last bar ends the row, so the text may hold bars itself: "a|b|" gives "a|b". A line
      // with nothing but "|" is not blank and gives an empty row, which expects a blank screen
      // row.
      size_t bar = line.rfind('|');
      rows.emplace_back(bar == std::string_view::npos ? line : line.substr(0, bar));
    }
    pos = end + 1;
  }
  return rows;
}

// A zero byte looks like a blank, and every other byte outside 0x20 to 0x7E becomes '~', so
// expectations cannot tell such bytes apart.
char shown(uint8_t ch) { return ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : (ch == 0 ? ' ' : '~'); }

std::string actualRow(const ScriptedHost& host, int row, bool markCursor) {
  const int width = host.screenColumns();
  std::string s(static_cast<size_t>(width), ' ');
  for (int c = 0; c < width; ++c) s[c] = shown(host.charAt(c, row));
  // The mark replaces the character under the cursor; a cursor outside the width is left out, as
  // it has no place in the string.
  if (markCursor && host.cursorRow() == row && host.cursorColumn() >= 0 && host.cursorColumn() < width) {
    s[host.cursorColumn()] = '^';
  }
  return s;
}

std::string attributeRow(const ScriptedHost& host, int row) {
  const int width = host.screenColumns();
  std::string s(static_cast<size_t>(width), ' ');
  for (int c = 0; c < width; ++c) s[c] = attributeLetter(host.attributeAt(c, row));
  return s;
}

// Pads an expected row to the screen's width with blanks (the '|' ends the
// row early).
std::string padded(const ScriptedHost& host, const std::string& row) {
  // Rows are cut or filled to exactly the screen's width, so that textRowMatches can index every
  // column and the attribute rows can be compared as whole strings.
  const auto width = static_cast<size_t>(host.screenColumns());
  std::string s = row.substr(0, width);
  s.resize(width, ' ');
  return s;
}

bool textRowMatches(const ScriptedHost& host, int row, const std::string& expected) {
  for (int c = 0; c < host.screenColumns(); ++c) {
    char want = expected[c];
    char have = shown(host.charAt(c, row));
    bool cursorHere = host.cursorRow() == row && host.cursorColumn() == c;
    // '^' stands for the cursor or for a real '^' on the screen. Under the cursor the character
    // itself is not compared: "^bc" matches "abc" with the cursor in column 0. A cursor on a
    // column without '^' fails the row, even if the character is right.
    if (want == '^') {
      if (!cursorHere && have != '^') return false;
    } else if (cursorHere || want != have) {
      return false;
    }
  }
  return true;
}

// The three vectors run in parallel, one entry per compared row; row numbers below 10 get an extra
// blank to keep the columns aligned.
void sideBySide(std::ostringstream& out, const char* title, const std::vector<std::string>& expected,
                const std::vector<std::string>& actual, const std::vector<bool>& differs, int firstRow) {
  out << title << " (expected | actual; '*' flags a differing row)\n";
  for (size_t i = 0; i < expected.size(); ++i) {
    out << (differs[i] ? '*' : ' ') << (firstRow + static_cast<int>(i) < 10 ? " " : "")
        << firstRow + static_cast<int>(i) << ' ' << expected[i] << "| " << actual[i] << "|\n";
  }
}

}  // namespace

// Normal text, 0x07, maps to a blank, so the padding of a short attribute row expects 0x07 up to
// the right edge. All attributes not listed share '?'.
char attributeLetter(uint8_t attribute) {
  switch (attribute) {
    case 0x07: return ' ';
    case 0x70: return 'J';
    case 0x78: return 'B';
    default: return '?';
  }
}

::testing::AssertionResult screenMatches(const ScriptedHost& host, int firstRow, std::string_view rows,
                                         std::string_view attributes) {
  std::vector<std::string> text = parseGrid(rows);
  std::vector<std::string> attrs = parseGrid(attributes);
  // An empty attribute grid means attributes are not checked; otherwise its row i belongs to text
  // row i, so the counts must agree.
  if (!attributes.empty() && attrs.size() != text.size()) {
    return ::testing::AssertionFailure() << "attribute grid has " << attrs.size() << " rows, text grid "
                                         << text.size();
  }
  if (firstRow < 0 || firstRow + static_cast<int>(text.size()) > host.screenRows()) {
    return ::testing::AssertionFailure() << "rows " << firstRow << ".." << firstRow + text.size() - 1
                                         << " are not on the screen";
  }
  std::vector<std::string> wantText, haveText, wantAttr, haveAttr;
  std::vector<bool> textDiffers, attrDiffers;
  bool cursorMarked = false;
  bool ok = true;
  for (size_t i = 0; i < text.size(); ++i) {
    int row = firstRow + static_cast<int>(i);
    wantText.push_back(padded(host, text[i]));
    haveText.push_back(actualRow(host, row, true));
    if (host.cursorRow() == row && wantText.back()[host.cursorColumn()] == '^') cursorMarked = true;
    // Comparing goes on after a mismatch, so that the failure message can show every row with its
    // own flag.
    bool same = textRowMatches(host, row, wantText.back());
    textDiffers.push_back(!same);
    ok = ok && same;
    if (!attributes.empty()) {
      wantAttr.push_back(padded(host, attrs[i]));
      haveAttr.push_back(attributeRow(host, row));
      bool sameAttr = wantAttr.back() == haveAttr.back();
      attrDiffers.push_back(!sameAttr);
      ok = ok && sameAttr;
    }
  }
  // A cursor within the compared rows must be marked by '^' in the expectation; on any other row
  // its position does not matter.
  bool cursorInRange = host.cursorRow() >= firstRow && host.cursorRow() < firstRow + static_cast<int>(text.size());
  if (ok && (!cursorInRange || cursorMarked)) return ::testing::AssertionSuccess();

  std::ostringstream out;
  out << "screen rows " << firstRow << ".." << firstRow + text.size() - 1 << " differ; cursor at column "
      << host.cursorColumn() << ", row " << host.cursorRow() << "\n";
  sideBySide(out, "text", wantText, haveText, textDiffers, firstRow);
  if (!attributes.empty()) sideBySide(out, "attributes", wantAttr, haveAttr, attrDiffers, firstRow);
  return ::testing::AssertionFailure() << out.str();
}

// Both row bounds are inclusive. Each row ends in '|' and shows the cursor as '^', the form
// parseGrid reads, so a dump can serve as an expectation; the attribute rows follow after an empty
// line and belong in a grid of their own.
std::string dumpScreen(const ScriptedHost& host, int firstRow, int lastRow, bool withAttributes) {
  std::ostringstream out;
  for (int row = firstRow; row <= lastRow; ++row) out << actualRow(host, row, true) << "|\n";
  if (withAttributes) {
    out << "\n";
    for (int row = firstRow; row <= lastRow; ++row) out << attributeRow(host, row) << "|\n";
  }
  return out.str();
}

}  // namespace zu::test
