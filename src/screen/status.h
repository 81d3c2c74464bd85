// The title, message and status lines (rows 0-2), the message conventions
// and the beep.
#pragma once

#include <cstdint>

namespace zu {

struct Editor;

// The title line: 80 characters, the name in columns 12-35, the version in 74-78.
inline constexpr char kTitleText[] =
    "            ZU - Program Text Editor                                      V1.05 ";
static_assert(sizeof(kTitleText) == 81);
constexpr const char* kInsufficientMemoryText = "**** Insufficient free memory for last command. ****";

// Number to text: unsigned 16-bit value as decimal into a buffer of `size`
// bytes (terminating zero counted; a wider number keeps its last size-1
// digits; size < 2 gives ""). Returns the number of digits.
int formatUnsigned16(char* buffer, int size, uint16_t value);
// Signed 32-bit decimal; buffer of at least 12 bytes. Returns the length.
int formatSigned32(char* buffer, int32_t value);

void drawTitleLine(Editor& ed);
void showWait(Editor& ed);
void drawFileLine(Editor& ed);
void drawModeIndicator(Editor& ed);
void drawModeFlags(Editor& ed);
void drawPositionFields(Editor& ed);
void drawSizeFields(Editor& ed);   // also stores FREE in freeCount
// How long a message on row 1 stays: until the next key (messagePending set),
// or until the menu or a question next writes row 1 (the failures after
// which the menu stays open and keeps the message for one turn itself; a
// pending message there would outlive the menu and stop a later Exit).
enum class MessageStay : uint8_t { UntilNextKey, UntilRowRewritten };

// Clears row 1 and writes the text at column 0 with 'B'; beeps when asked.
void showMessage(Editor& ed, const char* text, MessageStay stay, bool withBeep = false);
void reportInsufficientMemory(Editor& ed);
void beep(Editor& ed);

}  // namespace zu
