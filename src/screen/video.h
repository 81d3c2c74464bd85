// Video output primitives: cells, strings, rows and the hardware cursor,
// written straight into the host's video memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host.h"

namespace zu {

struct Editor;

// Attribute bytes and the one-letter codes callers pass instead.
constexpr uint8_t kAttrNormal = 0x07;     // '@' and any other letter
constexpr uint8_t kAttrReverse = 0x70;    // 'J'
constexpr uint8_t kAttrHighlight = 0x78;  // 'B'
uint8_t attributeFor(char attrCode);

// The byte video memory holds for a cell that shows a character of the
// plane; it is never drawn.
constexpr uint8_t kCodePointByte = '~';

void writeCell(Editor& ed, int column, int row, char attrCode, uint8_t ch);
// A cell as the character plane describes it: a byte (below kCellCodePoint),
// a character, or the tail of a wide one.
void writeCharCell(Editor& ed, int column, int row, char attrCode, uint32_t cell);
// Writes until the terminating zero or until the last column has been written.
void writeString(Editor& ed, int column, int row, char attrCode, const char* text);
// `length` bytes of `text` in attrCode, then `blanks` blanks in the normal
// colours, up to the last column: one write for a whole status field.
void writePadded(Editor& ed, int column, int row, char attrCode, const char* text, int length, int blanks);
// Writes a text by the rules of the editor's text (in UTF-8 mode a valid
// sequence is one character in its columns, any other byte shows by its
// glyph) until its end or the end of the row; a wide character that the
// row's end would cut is left out. Returns the columns written.
int writeText(Editor& ed, int column, int row, char attrCode, const char* text, size_t length);
int writeText(Editor& ed, int column, int row, char attrCode, const char* text);  // up to its zero
void clearRow(Editor& ed, int row);
// Blanks in the attribute from the column to the end of the row.
void fillRow(Editor& ed, int fromColumn, int row, char attrCode);
void clearToEndOfRow(Editor& ed);   // from the hardware cursor to the end of the row
void clearScreen(Editor& ed);
// Copies n rows of prepared cells (a row's width x 2 bytes each) and their
// characters (one a cell) to the screen from firstRow; charRows has a byte a
// row, zero where that row's characters are all 0.
void copyRows(Editor& ed, const uint8_t* cells, const uint32_t* chars, const uint8_t* charRows, int firstRow, int rows);
void setCursor(Editor& ed, int column, int row);
void homeCursor(Editor& ed);

}  // namespace zu
