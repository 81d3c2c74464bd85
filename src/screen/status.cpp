// The title line (row 0), the file line and messages (row 1), the status
// line (row 2) with its indicators and number fields, and the beep.
#include "screen/status.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "screen/video.h"
#include "state/editor.h"
#include "platform/host.h"

namespace zu {

namespace {

// Status line columns.
constexpr int kModeColumn = 7;
constexpr int kColColumn = 17;     // "COL=" and 4 digits, to column 24
constexpr int kColLast = 24;
constexpr int kLineColumn = 28;    // "LINE=" and 5 digits, to column 37
constexpr int kLineLast = 37;
constexpr int kLineWideLast = 38;  // a sixth digit of a line number above 99,999
constexpr int kCharsColumn = 42;   // "CHARS=" and 6 characters, to column 53
constexpr int kCharsLast = 53;
constexpr int kFreeColumn = 57;    // "FREE=" and 6 characters, to column 67
constexpr int kFreeLast = 67;
constexpr int kCaColumn = 70;
constexpr int kSpColumn = 74;
constexpr int kWrColumn = 78;

// The last (size - 1) decimal digits of value; "" when size < 2.
int formatLastDigits(char* buffer, int size, uint32_t value) {
  if (size < 1) return 0;
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int keep = n < size - 1 ? n : size - 1;
  for (int i = 0; i < keep; ++i) buffer[i] = digits[keep - 1 - i];
  buffer[keep] = '\0';
  return keep;
}

// Writes "label" and the number text with 'J' from column, then blanks with
// 0x07 up to and including last. The caller has made the text fit.
void drawField(Editor& ed, int column, std::string_view label, const char* number, int numberLength, int last) {
  // Label and number in the field's colours, the rest of the field blank:
  // one write, so the screen hears of the field once.
  char text[2 * kScreenCols];
  std::memcpy(text, label.data(), label.size());
  std::memcpy(text + label.size(), number, static_cast<size_t>(numberLength));
  const int length = static_cast<int>(label.size()) + numberLength;
  writePadded(ed, column, kStatusRow, 'J', text, length, std::max(0, last - (column + length) + 1));
}

// A count in at most `width` characters: as it stands while it fits, else in
// thousands ("12345K") or millions ("2147M"), so that it never passes its
// field. A width too narrow even for that keeps the last digits. Returns
// the characters written.
int formatSignedField(char* buffer, int32_t value, int width) {
  char full[14];
  int n = formatSigned32(full, value);
  if (n <= width) {
    std::memcpy(buffer, full, static_cast<size_t>(n) + 1);
    return n;
  }
  for (const auto& [unit, letter] : {std::pair<int32_t, char>{1000, 'K'}, {1000000, 'M'}}) {
    if (n <= width) break;
    n = formatSigned32(full, value / unit);
    full[n++] = letter;
    full[n] = '\0';
  }
  int skip = n > width ? n - width : 0;
  std::memcpy(buffer, full + skip, static_cast<size_t>(n - skip) + 1);
  return n - skip;
}

void drawFlag(Editor& ed, int column, bool on, const char* text) {
  if (on) {
    writeString(ed, column, kStatusRow, 'J', text);
  } else {
    writeString(ed, column, kStatusRow, '@', "  ");
  }
}

}  // namespace

int formatUnsigned16(char* buffer, int size, uint16_t value) { return formatLastDigits(buffer, size, value); }

int formatSigned32(char* buffer, int32_t value) {
  int64_t v = value;
  int n = 0;
  if (v < 0) {
    buffer[n++] = '-';
    v = -v;
  }
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (count > 0) buffer[n++] = digits[--count];
  buffer[n] = '\0';
  return n;
}

void drawTitleLine(Editor& ed) {
  writeString(ed, 0, kTitleRow, 'J', kTitleText);
  fillRow(ed, kScreenCols, kTitleRow, 'J');  // a wider screen: the bar goes on to its edge
}

void showWait(Editor& ed) {
  clearRow(ed, kTitleRow);
  writeString(ed, 0, kTitleRow, '@', "WAIT .....");
}

void drawFileLine(Editor& ed) {
  clearRow(ed, kMessageRow);
  if (ed.active.name[0] == '\0') {
    writeString(ed, 0, kMessageRow, '@', "Editing new un-named file.");
    return;
  }
  writeString(ed, 0, kMessageRow, '@', "Editing file ");
  // The name field always holds its terminating zero; the name shows by the
  // rules of the text (a UTF-8 name as its characters) up to column 79.
  writeText(ed, 13, kMessageRow, '@', ed.active.name.data());
}

void drawModeIndicator(Editor& ed) {
  if (ed.edit.insertMode) {
    writeString(ed, kModeColumn, kStatusRow, 'J', "INSERT");
    writeCell(ed, kModeColumn + 6, kStatusRow, '@', ' ');
  } else {
    writeString(ed, kModeColumn, kStatusRow, 'J', "REPLACE");
  }
}

void drawModeFlags(Editor& ed) {
  const Settings& s = ed.active.settings;
  drawFlag(ed, kCaColumn, s.caseSensitive != 0, "CA");
  drawFlag(ed, kSpColumn, s.useTabs == 0, "SP");
  drawFlag(ed, kWrColumn, s.wordWrap != 0, "WR");
}

void drawPositionFields(Editor& ed) {
  char number[8];
  int n = formatLastDigits(number, 5, static_cast<uint32_t>(ed.text.cursorColumn) + 1);
  drawField(ed, kColColumn, "COL=", number, n, kColLast);

  // Line numbers are 32-bit; a sixth digit borrows the free column 38, and
  // the next shorter number blanks it again. Beyond six digits the number
  // is shown shortened (1234K, 2147M).
  n = formatSignedField(number, ed.active.lineNumber, 6);
  bool wide = n > 5;
  drawField(ed, kLineColumn, "LINE=", number, n, wide || ed.status.lineFieldWide ? kLineWideLast : kLineLast);
  ed.status.lineFieldWide = wide;
}

void drawSizeFields(Editor& ed) {
  const GapBuffer& t = ed.text;
  int32_t chars = (t.gapStart - t.textBase - 1) + (t.textEnd - t.gapEnd);
  int32_t free = t.gapEnd - t.gapStart;
  ed.text.freeCount = free;
  if (ed.files.late.pending) {
    chars = ed.files.late.chars;
    free = ed.files.late.free;
  }

  char number[12];
  int n = formatSignedField(number, chars, kCharsLast - (kCharsColumn + 6) + 1);
  drawField(ed, kCharsColumn, "CHARS=", number, n, kCharsLast);
  n = formatSignedField(number, free, kFreeLast - (kFreeColumn + 5) + 1);
  drawField(ed, kFreeColumn, "FREE=", number, n, kFreeLast);
}

void showMessage(Editor& ed, const char* text, MessageStay stay, bool withBeep) {
  if (withBeep) beep(ed);
  clearRow(ed, kMessageRow);
  writeText(ed, 0, kMessageRow, 'B', text);  // a file name in it shows as the text would
  if (stay == MessageStay::UntilNextKey) ed.status.messagePending = true;
}

void reportInsufficientMemory(Editor& ed) {
  showMessage(ed, kInsufficientMemoryText, MessageStay::UntilNextKey, true);
}

void beep(Editor& ed) { ed.host.beep(); }

}  // namespace zu
