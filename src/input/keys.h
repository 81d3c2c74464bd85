// Key reading and translation: a BIOS key becomes one typed key, a character
// or a CommandCode with its shift state; the Caps indicator and the repeat
// count that flushes the type-ahead go with it.
#pragma once

#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

constexpr int kKeyTableSize = 120;      // translation table entries, scan codes 0-119
constexpr uint8_t kNoCommand = codeByte(CommandCode::None);  // table entry of a key without a command

// One key as the editor takes it: a command, or a character to type (its
// UTF-8 bytes in UTF-8 text, else its one code page 437 byte).
struct TypedKey {
  bool isCommand = false;
  CommandCode command = CommandCode::None;  // when isCommand
  uint8_t shift = 0;                        // the shift state the key came with
  uint8_t bytes[4] = {};                    // the character, when not a command
  int length = 0;                           // bytes of the character

  bool is(CommandCode c) const { return isCommand && command == c; }
  uint8_t byte() const { return bytes[0]; }  // the character's first (or only) byte
};

// The translation table entry for a scan code: 0 a character key,
// kNoCommand a key without a command, else the CommandCode before the Shift
// and Ctrl adjustments. Scan codes past the table are keys without a command.
uint8_t keyTableEntry(uint8_t scanCode);

// Waits for a key and translates it.
TypedKey readKey(Editor& ed);

}  // namespace zu
