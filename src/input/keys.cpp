// Key reading and translation. A BIOS key becomes either a character or a
// CommandCode by its scan code alone, then Shift and Ctrl adjust a few codes.
#include "input/keys.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/host.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/editor.h"

namespace zu {

namespace {

constexpr uint8_t kShiftMask = 0x03;
constexpr uint8_t kCtrlMask = 0x04;
constexpr int kCapsColumn = 0;
constexpr uint8_t kCtrlY = 0x19;

constexpr std::array<uint8_t, kKeyTableSize> makeKeyTable() {
  std::array<uint8_t, kKeyTableSize> t{};  // 0: a character key
  auto none = [&t](int from, int to) {
    for (int s = from; s <= to; ++s) t[s] = kNoCommand;
  };
  t[0x01] = codeByte(CommandCode::Menu);       // Esc
  t[0x0E] = codeByte(CommandCode::Backspace);
  t[0x0F] = codeByte(CommandCode::Tab);        // Tab, Shift+Tab
  t[0x1C] = codeByte(CommandCode::Enter);
  none(0x37, 0x38);  // keypad * / PrtSc, Alt
  none(0x3A, 0x41);  // Caps Lock, F1-F7
  t[0x42] = codeByte(CommandCode::Menu);       // F8
  none(0x43, 0x46);  // F9, F10, Num Lock, Scroll Lock
  t[0x47] = codeByte(CommandCode::TextStart);  // Home
  t[0x48] = codeByte(CommandCode::LineUp);
  t[0x49] = codeByte(CommandCode::PageUp);
  t[0x4A] = kNoCommand;  // keypad -
  t[0x4B] = codeByte(CommandCode::CharLeft);
  t[0x4C] = kNoCommand;  // keypad 5
  t[0x4D] = codeByte(CommandCode::CharRight);
  t[0x4E] = kNoCommand;  // keypad +
  t[0x4F] = codeByte(CommandCode::TextEnd);    // End
  t[0x50] = codeByte(CommandCode::LineDown);
  t[0x51] = codeByte(CommandCode::PageDown);
  t[0x52] = codeByte(CommandCode::InsertToggle);  // Ins
  t[0x53] = codeByte(CommandCode::DeleteChar);   // Del
  none(0x54, 0x72);  // Shift/Ctrl/Alt with F1-F10, Ctrl+PrtSc
  t[0x73] = codeByte(CommandCode::CharLeft);   // Ctrl+Left
  t[0x74] = codeByte(CommandCode::CharRight);  // Ctrl+Right
  none(0x75, 0x77);  // Ctrl+End, Ctrl+PgDn, Ctrl+Home
  return t;
}

constexpr std::array<uint8_t, kKeyTableSize> kKeyTable = makeKeyTable();

// Codes that change when a Shift key is held; Tab stays itself.
CommandCode shiftedCode(CommandCode c) {
  switch (c) {
    case CommandCode::LineUp: return CommandCode::ScrollUp;
    case CommandCode::LineDown: return CommandCode::ScrollDown;
    case CommandCode::CharRight: return CommandCode::LineEnd;
    case CommandCode::CharLeft: return CommandCode::LineStart;
    case CommandCode::TextEnd: return CommandCode::DeleteToLineEnd;
    case CommandCode::InsertToggle: return CommandCode::OpenLine;
    case CommandCode::DeleteChar: return CommandCode::DeleteLine;
    default: return c;
  }
}

// "CAPS" follows the Caps Lock bit of the shift state after every key.
void updateCapsIndicator(Editor& ed, uint8_t shift) {
  bool on = (shift & kCapsLock) != 0;
  if (on && !ed.keys.capsShown) {
    writeString(ed, kCapsColumn, kStatusRow, 'J', "CAPS");
    ed.keys.capsShown = true;
  } else if (!on && ed.keys.capsShown) {
    writeString(ed, kCapsColumn, kStatusRow, '@', "    ");
    ed.keys.capsShown = false;
  }
}

// Holding a cursor key lets the BIOS queue keys faster than the screen
// follows: every fourth repeat of the same command key drops the queue.
void countRepeat(Editor& ed, uint8_t entry) {
  KeyState& k = ed.keys;
  if (entry == k.lastCommand) {
    if (++k.repeatCount > 3) {
      ed.host.flushTypeAhead();
      k.repeatCount = 0;
    }
  } else {
    k.repeatCount = 0;
    k.lastCommand = entry;
  }
}

}  // namespace

uint8_t keyTableEntry(uint8_t scanCode) {
  // Alt with the top-row digits, minus and equals, and Ctrl+PgUp lie past the
  // table: they are keys without a command.
  return scanCode < kKeyTableSize ? kKeyTable[scanCode] : kNoCommand;
}

TypedKey readKey(Editor& ed) {
  for (;;) {
    BiosKey key = ed.host.readKey();
    if (key.resized) {
      followScreenSize(ed);
      continue;
    }
    uint8_t shift = ed.host.shiftState();
    updateCapsIndicator(ed, shift);
    TypedKey typed;
    typed.shift = shift;
    uint8_t entry = keyTableEntry(key.scan);
    if (entry == 0) {
      // Ctrl+Z and Ctrl+Y, pressed, undo and redo. The same bytes with no
      // key behind them (pasted, or Alt and the keypad) are characters: the
      // end mark 0x1A never enters the text, 0x19 does.
      if (key.scan != 0 && (key.ascii == kEndMark || key.ascii == kCtrlY)) {
        typed.isCommand = true;
        typed.command = key.ascii == kEndMark ? CommandCode::Undo : CommandCode::Redo;
        countRepeat(ed, codeByte(typed.command));  // held down, as a held command key
        return typed;
      }
      if (key.ascii == kEndMark) {
        beep(ed);
        continue;
      }
      typed.bytes[0] = key.ascii;
      typed.length = 1;
      if (ed.utf8 && key.character >= 0x80) {
        // In UTF-8 text a typed character goes in as its UTF-8 bytes.
        std::string bytes;
        appendUtf8Char(bytes, key.character);
        typed.length = static_cast<int>(bytes.size());
        for (int i = 0; i < typed.length; ++i) typed.bytes[i] = static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
      } else if (key.ascii == 0 && key.character != 0) {
        // No code page 437 byte for it: nothing to type.
        beep(ed);
        continue;
      }
      return typed;
    }
    countRepeat(ed, entry);
    typed.isCommand = true;
    auto c = static_cast<CommandCode>(entry);
    if (shift & kShiftMask) c = shiftedCode(c);
    if (shift & kCtrlMask) {
      if (entry == codeByte(CommandCode::CharLeft)) c = CommandCode::WordLeft;
      if (entry == codeByte(CommandCode::CharRight)) c = CommandCode::WordRight;
    }
    typed.command = c;
    return typed;
  }
}

}  // namespace zu
