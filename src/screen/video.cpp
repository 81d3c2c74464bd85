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
// with the screen's width. A row that holds no character keeps its plane
// entries 0 without their being written: most rows are byte glyphs only, and
// the plane is twice the size of the cells.
struct Screen {
  uint8_t* video;
  uint32_t* chars;
  // A byte for each row, non-zero once the row may hold a character. It must never be 0 while an
  // entry of the row is set, because noGlyphs trusts it and skips the row.
  uint8_t* charRows;
  int columns;
  explicit Screen(Editor& ed) : Screen(ed.host.videoPlanes(), ed.screen.columns) {}
  Screen(Host::VideoPlanes planes, int width) : video(planes.cells), chars(planes.chars), charRows(planes.charRows), columns(width) {}
  // Counts cells, not bytes: with 80 columns, column 5 of row 2 is cell 165, which is entry 165 of
  // the character plane and byte 330 of the video memory. The row is widened before it is
  // multiplied, so the product is formed in size_t.
  size_t cellAt(int column, int row) const { return static_cast<size_t>(row) * columns + column; }
  // The cell alone: its plane entry is left to noGlyphs.
  void glyph(int column, int row, uint8_t attribute, uint8_t ch) const {
    uint8_t* cell = video + cellAt(column, row) * 2;
    cell[0] = ch;
    cell[1] = attribute;
  }
  // Cells [from, to) of the row given byte glyphs: their plane entries 0.
  void noGlyphs(int from, int to, int row) const {
    // The row's flag stays as it is even when the whole row is passed, since cells outside the
    // range may still hold characters. An empty or reversed range, as from a start beyond the last
    // column, must not reach std::fill.
    if (charRows[row] != 0 && to > from) std::fill(chars + cellAt(from, row), chars + cellAt(to, row), 0u);
  }
  // A byte's glyph: the cell holds no character of its own.
  void store(int column, int row, uint8_t attribute, uint8_t ch) const {
    glyph(column, row, attribute, ch);
    noGlyphs(column, column + 1, row);
  }
  // Goes after store for the same cell, never before it: store sets the plane entry back to 0 and
  // would wipe the character out.
  void storeChar(int column, int row, uint32_t cell) const {
    charRows[row] = 1;
    chars[cellAt(column, row)] = cell;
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
  // The tail of a wide character gets a blank as its byte, and a cell with a character of its own
  // gets kCodePointByte. The plane entry follows in the next step.
  screen.store(column, row, attributeFor(attrCode), cell == kCellWideTail ? ' ' : kCodePointByte);
  screen.storeChar(column, row, cell);
  ed.host.videoWritten(row, 1);
}

void writeString(Editor& ed, int column, int row, char attrCode, const char* text) {
  const uint8_t attribute = attributeFor(attrCode);
  const Screen screen(ed);
  const int first = column;
  for (; *text != '\0' && column < screen.columns; ++text, ++column) {
    screen.glyph(column, row, attribute, static_cast<uint8_t>(*text));
  }
  // By now `column` is one past the last cell written, so the plane is cleared once for the whole
  // run instead of cell by cell. An empty text leaves the range empty.
  screen.noGlyphs(first, column, row);
  ed.host.videoWritten(row, 1);
}

void writePadded(Editor& ed, int column, int row, char attrCode, const char* text, int length, int blanks) {
  const uint8_t attribute = attributeFor(attrCode);
  const Screen screen(ed);
  // Both ends are cut at the screen's width. With 80 columns, a text of 6 bytes at column 70 ends
  // at 76, and 10 blanks after it are cut to 4. A text of 15 bytes ends at 80 and leaves no room
  // for blanks.
  const int textEnd = std::min(column + length, screen.columns);
  const int blanksEnd = std::min(textEnd + blanks, screen.columns);
  for (int c = column; c < textEnd; ++c) screen.glyph(c, row, attribute, static_cast<uint8_t>(text[c - column]));
  for (int c = textEnd; c < blanksEnd; ++c) screen.glyph(c, row, kAttrNormal, ' ');
  screen.noGlyphs(column, blanksEnd, row);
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
    // A two-column character at column 79 of 80 would need column 80, so the loop ends there. Cell
    // 79 keeps what it showed, and the count returned leaves it out.
    if (column + c.columns > screen.columns) break;
    if ((c.cell & kCellCodePoint) == 0) {
      screen.store(column, row, attribute, static_cast<uint8_t>(c.cell));
    } else {
      screen.store(column, row, attribute, kCodePointByte);
      screen.storeChar(column, row, c.cell);
      if (c.columns == 2) {
        screen.store(column + 1, row, attribute, ' ');
        screen.storeChar(column + 1, row, kCellWideTail);
      }
    }
    // Columns and bytes advance separately, since a character may take more bytes than columns.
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
  for (int column = 0; column < screen.columns; ++column) screen.glyph(column, row, kAttrNormal, ' ');
  screen.noGlyphs(0, screen.columns, row);
  ed.host.videoWritten(row, 1);
}

void fillRow(Editor& ed, int fromColumn, int row, char attrCode) {
  const uint8_t attribute = attributeFor(attrCode);
  const Screen screen(ed);
  for (int column = fromColumn; column < screen.columns; ++column) screen.glyph(column, row, attribute, ' ');
  // When fromColumn is at or past the width, the loop and this call both do nothing, yet the row
  // is still reported to the host.
  screen.noGlyphs(fromColumn, screen.columns, row);
  ed.host.videoWritten(row, 1);
}

void clearToEndOfRow(Editor& ed) {
  // The start comes from the host's cursor, which is read here and not moved.
  const int row = ed.host.cursorRow();
  const Screen screen(ed);
  const int first = ed.host.cursorColumn();
  for (int column = first; column < screen.columns; ++column) screen.glyph(column, row, kAttrNormal, ' ');
  screen.noGlyphs(first, screen.columns, row);
  ed.host.videoWritten(row, 1);
}

void clearScreen(Editor& ed) {
  const Screen screen(ed);
  for (int row = 0; row < ed.screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) screen.glyph(column, row, kAttrNormal, ' ');
    screen.noGlyphs(0, screen.columns, row);
  }
  // One report covers all the rows, after the last of them is written.
  ed.host.videoWritten(0, ed.screen.rows);
}

// The source arrays are laid out at the screen's present width, with row 0 of each going to
// firstRow. They must not overlap the host's planes, because memcpy does the copying.
void copyRows(Editor& ed, const uint8_t* cells, const uint32_t* chars, const uint8_t* charRows, int firstRow, int rows) {
  const Screen screen(ed);
  const size_t cellCount = static_cast<size_t>(rows) * screen.columns;
  std::memcpy(screen.video + screen.cellAt(0, firstRow) * 2, cells, cellCount * 2);
  const size_t rowBytes = static_cast<size_t>(screen.columns) * sizeof(uint32_t);
  if (std::all_of(charRows, charRows + rows, [](uint8_t f) { return f != 0; })) {
    // Characters in every row: the planes go in one piece.
    std::memcpy(screen.chars + screen.cellAt(0, firstRow), chars, rowBytes * static_cast<size_t>(rows));
    std::memset(screen.charRows + firstRow, 1, static_cast<size_t>(rows));
    ed.host.videoWritten(firstRow, rows);
    return;
  }
  for (int r = 0; r < rows; ++r) {
    // A reference, so the assignments below change the host's flag itself.
    uint8_t& shown = screen.charRows[firstRow + r];
    // A source row with characters replaces the plane's row whole. One without them needs its
    // plane row zeroed only if the screen's flag is set; when both flags are 0 the entries are 0
    // already and nothing is touched.
    if (charRows[r] != 0) {
      std::memcpy(screen.chars + screen.cellAt(0, firstRow + r), chars + static_cast<size_t>(r) * screen.columns, rowBytes);
      shown = 1;
    } else if (shown != 0) {
      // The entries are zeroed along with the flag. Were the flag alone dropped, noGlyphs would
      // pass over the row from then on and the old characters would stay in the plane.
      std::memset(screen.chars + screen.cellAt(0, firstRow + r), 0, rowBytes);
      shown = 0;
    }
  }
  ed.host.videoWritten(firstRow, rows);
}

void setCursor(Editor& ed, int column, int row) { ed.host.setCursor(column, row); }

void homeCursor(Editor& ed) { setCursor(ed, 0, 0); }

}  // namespace zu
