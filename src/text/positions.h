// Moves of the cursor to a place named by a column, an offset or a line
// number, and the rule that the cursor never stands inside a character. They
// change the gap and lineNumber only; the window is the caller's.
#pragma once

#include <cstdint>

namespace zu {

struct Editor;

// To the column on the cursor's line, or as near before it as characters and
// tabs allow; the cursor must be at a line start.
void goToColumn(Editor& ed, int32_t column);

// After a deletion: when the bytes on both sides of the cursor now form one
// character, the cursor moves behind it, so it never stands inside one.
void settleCharAtCursor(Editor& ed);

// Moves the cursor to offset (from textBase), or as far as the text allows,
// keeping lineNumber in step. Changes gapStart, gapEnd and lineNumber only.
void moveToOffset(Editor& ed, int32_t offset);

// To the start of line n (at least 1); beyond the last line, to the start of
// the last line; on the cursor's own line nothing moves. The column is left
// to the caller.
void jumpToLine(Editor& ed, int32_t n);

}  // namespace zu
