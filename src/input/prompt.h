// The one-row question editor and the reader of number lists.
#pragma once

#include <cstdint>
#include <span>

namespace zu {

struct Editor;

// Asks `question` on `row` (0 or 1), offering the zero-terminated answer in
// `answer`. The typed answer is at most 78 - strlen(question) bytes and
// always fits the buffer with its terminating zero. Returns 1 accepted, 0
// cancelled (answer unchanged).
int promptForText(Editor& ed, const char* question, std::span<char> answer, int row);

// Asks a No/Yes question on `row` and waits for one key: true for Y (either
// case); N, Escape and any other key are No.
bool askNoYes(Editor& ed, const char* question, int row);

// Up to maxCount signed numbers separated by blanks or commas. Returns the
// count stored, or -1 too many, -2 a number above 32767, -3 a bad character,
// -4 a minus sign right after a digit.
int parseNumberList(int16_t* out, const char* text, int maxCount);
// One number as parseNumberList reads it, up to 2,147,483,647 (a line
// number of Jump); -2 for a number above that.
int parseLineNumber(int32_t* out, const char* text);

}  // namespace zu
