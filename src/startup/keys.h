// Key reading and translation: BIOS key to character or CommandCode, the
// Caps indicator and the repeat count that flushes the type-ahead.
#pragma once

#include <cstdint>

#include "commands.h"

namespace zu {

struct Editor;

constexpr uint16_t kCommandBit = 0x80;  // state word bit: the code is a CommandCode
constexpr int kKeyTableSize = 120;      // translation table entries, scan codes 0-119
constexpr uint8_t kNoCommand = codeByte(CommandCode::None);  // table entry of a key without a command

struct KeyState {
  uint8_t typed[4] = {};     // the bytes of the last character read (UTF-8 in UTF-8 text)
  int typedLength = 0;       // how many of them; the code is typed[0]
  uint8_t lastCommand = 0;   // last command code read
  uint8_t repeatCount = 0;   // identical command keys in a row
  bool capsShown = false;    // "CAPS" is on the status line
};

// The translation table entry for a scan code: 0 a character key,
// kNoCommand a key without a command, else the CommandCode before the Shift
// and Ctrl adjustments. Scan codes past the table are keys without a command.
uint8_t keyTableEntry(uint8_t scanCode);

// Waits for a key. state: shift state with bit 7 set for a command; code:
// the character or the CommandCode.
void readKey(Editor& ed, uint16_t& state, uint16_t& code);

// One turn of the main loop: status fields, one key, its command, the screen update.
void mainLoopTurn(Editor& ed);

// The main loop; returns when the quit flag is set.
void mainLoop(Editor& ed);

}  // namespace zu
