// Video output primitives. Every cell goes straight into the host's video
// memory (character byte, attribute byte); the host shows it. No primitive
// checks its row or column: callers keep them on the screen.
#include "screen/video.h"

#include <algorithm>
#include <cstring>

#include "state/editor.h"
#include "platform/host.h"
#include "text/chars.h"

namespace zu {

namespace {

// The host's video memory and character plane, fetched once per primitive,
// with the screen's width.
struct Screen {
  uint8_t* video;
  uint32_t* chars;
  int columns;
  explicit Screen(Editor& ed) : video(ed.host.video()), chars(ed.host.videoChars()), columns(ed.screen.columns) {}
  size_t cellAt(int column, int row) const { return static_cast<size_t>(row) * columns + column; }
  // A byte's glyph: the cell holds no character of its own.
  void store(int column, int row, uint8_t attribute, uint8_t ch) const {
    uint8_t* cell = video + cellAt(column, row) * 2;
    cell[0] = ch;
    cell[1] = attribute;
    chars[cellAt(column, row)] = 0;
  }
};

}  // namespace

uint8_t attributeFor(char attrCode) {
  if (attrCode == 'B') return kAttrHighlight;
  if (attrCode == 'J') return kAttrReverse;
  return kAttrNormal;
}

void writeCell(Editor& ed, int column, int row, char attrCode, uint8_t ch) {
  Screen(ed).store(column, row, attributeFor(attrCode), ch);
  ed.host.videoWritten(row, 1);
}

void writeCharCell(Editor& ed, int column, int row, char attrCode, uint32_t cell) {
  if ((cell & kCellCodePoint) == 0) {
    writeCell(ed, column, row, attrCode, static_cast<uint8_t>(cell));
    return;
  }
  const Screen screen(ed);
  screen.store(column, row, attributeFor(attrCode), cell == kCellWideTail ? ' ' : kCodePointByte);
  screen.chars[screen.cellAt(column, row)] = cell;
  ed.host.videoWritten(row, 1);
}

void writeString(Editor& ed, int column, int row, char attrCode, const char* text) {
  const uint8_t attribute = attributeFor(attrCode);
  const Screen screen(ed);
  for (; *text != '\0' && column < screen.columns; ++text, ++column) {
    screen.store(column, row, attribute, static_cast<uint8_t>(*text));
  }
  ed.host.videoWritten(row, 1);
}

void writePadded(Editor& ed, int column, int row, char attrCode, const char* text, int length, int blanks) {
  const uint8_t attribute = attributeFor(attrCode);
  const Screen screen(ed);
  const int textEnd = std::min(column + length, screen.columns);
  const int blanksEnd = std::min(textEnd + blanks, screen.columns);
  for (int c = column; c < textEnd; ++c) screen.store(c, row, attribute, static_cast<uint8_t>(text[c - column]));
  for (int c = textEnd; c < blanksEnd; ++c) screen.store(c, row, kAttrNormal, ' ');
  ed.host.videoWritten(row, 1);
}

int writeText(Editor& ed, int column, int row, char attrCode, const char* text, size_t length) {
  const uint8_t attribute = attributeFor(attrCode);
  const Screen screen(ed);
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  const uint8_t* end = p + length;
  const int first = column;
  while (p < end && column < screen.columns) {
    const CharShape c = charShapeAt(p, end, ed.utf8);
    if (column + c.columns > screen.columns) break;
    if ((c.cell & kCellCodePoint) == 0) {
      screen.store(column, row, attribute, static_cast<uint8_t>(c.cell));
    } else {
      screen.store(column, row, attribute, kCodePointByte);
      screen.chars[screen.cellAt(column, row)] = c.cell;
      if (c.columns == 2) {
        screen.store(column + 1, row, attribute, ' ');
        screen.chars[screen.cellAt(column + 1, row)] = kCellWideTail;
      }
    }
    column += c.columns;
    p += c.bytes;
  }
  ed.host.videoWritten(row, 1);
  return column - first;
}

int writeText(Editor& ed, int column, int row, char attrCode, const char* text) {
  return writeText(ed, column, row, attrCode, text, std::strlen(text));
}

void clearRow(Editor& ed, int row) {
  const Screen screen(ed);
  for (int column = 0; column < screen.columns; ++column) screen.store(column, row, kAttrNormal, ' ');
  ed.host.videoWritten(row, 1);
}

void fillRow(Editor& ed, int fromColumn, int row, char attrCode) {
  const uint8_t attribute = attributeFor(attrCode);
  const Screen screen(ed);
  for (int column = fromColumn; column < screen.columns; ++column) screen.store(column, row, attribute, ' ');
  ed.host.videoWritten(row, 1);
}

void clearToEndOfRow(Editor& ed) {
  const int row = ed.host.cursorRow();
  const Screen screen(ed);
  for (int column = ed.host.cursorColumn(); column < screen.columns; ++column) {
    screen.store(column, row, kAttrNormal, ' ');
  }
  ed.host.videoWritten(row, 1);
}

void clearScreen(Editor& ed) {
  const Screen screen(ed);
  for (int row = 0; row < ed.screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) screen.store(column, row, kAttrNormal, ' ');
  }
  ed.host.videoWritten(0, ed.screen.rows);
}

void copyRows(Editor& ed, const uint8_t* cells, const uint32_t* chars, int firstRow, int rows) {
  const Screen screen(ed);
  const size_t cellCount = static_cast<size_t>(rows) * screen.columns;
  std::memcpy(screen.video + screen.cellAt(0, firstRow) * 2, cells, cellCount * 2);
  std::memcpy(screen.chars + screen.cellAt(0, firstRow), chars, cellCount * sizeof(uint32_t));
  ed.host.videoWritten(firstRow, rows);
}

void setCursor(Editor& ed, int column, int row) { ed.host.setCursor(column, row); }

void homeCursor(Editor& ed) { setCursor(ed, 0, 0); }

}  // namespace zu
