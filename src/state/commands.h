// Command codes and command results: the one-byte code that key translation
// makes of a command key, and the result every menu command hands back to the
// menu. Any unit may include this; it depends on nothing.
#pragma once

#include <cstdint>

namespace zu {

// The code of a command key. The values are the bytes of the key table, so
// they cannot change.
enum class CommandCode : uint8_t {
  None = 0x01,             // a key without a command: it beeps
  LineUp = ' ',            // Up
  LineDown = '!',          // Down
  CharRight = '"',         // Right, Ctrl+Right before the Ctrl adjustment
  CharLeft = '#',          // Left, Ctrl+Left before the Ctrl adjustment
  Tab = '$',               // Tab, Shift+Tab
  Enter = '%',             // Enter
  Backspace = '\'',        // Backspace
  ScrollDown = '(',        // Shift+Down
  ScrollUp = ')',          // Shift+Up
  LineStart = '*',         // Shift+Left
  LineEnd = '+',           // Shift+Right
  TextStart = ',',         // Home
  TextEnd = '-',           // End
  PageDown = '.',          // PgDn
  PageUp = '/',            // PgUp
  InsertToggle = '@',      // Ins
  DeleteChar = 'A',        // Del
  DeleteToLineEnd = 'C',   // Shift+End
  OpenLine = 'D',          // Shift+Ins
  DeleteLine = 'E',        // Shift+Del
  Menu = 'U',              // Esc, F8
  WordLeft = 'a',          // Ctrl+Left
  WordRight = 'c',         // Ctrl+Right
  Undo = 'z',              // Ctrl+Z (no table entry: made from the key's character)
  Redo = 'y',              // Ctrl+Y (likewise)
};

// The byte a key table entry holds for the code.
constexpr uint8_t codeByte(CommandCode c) { return static_cast<uint8_t>(c); }

// What a menu command asks of the menu next (the low two bits), with the
// Failed bit asking it to beep and keep the command's message on row 1.
enum CommandResult : uint8_t {
  kBack = 0,      // one level up (a cancelled question)
  kFollowUp = 1,  // on to the item's follow-up menu
  kDone = 2,      // close the menu
  kExit = 3,      // close the menu and end the program (or drop the file buffer)
  kFailed = 4,    // bit: the command failed and showed why
};

constexpr CommandResult operator|(CommandResult a, CommandResult b) {
  return static_cast<CommandResult>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
// The step without the Failed bit.
constexpr CommandResult nextStep(CommandResult r) { return static_cast<CommandResult>(r & 3); }
constexpr bool hasFailed(CommandResult r) { return (r & kFailed) != 0; }

}  // namespace zu
