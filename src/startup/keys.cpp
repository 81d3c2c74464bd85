// Key reading and translation, and the main loop. A BIOS key becomes either
// a character or a CommandCode by its scan code alone, then Shift and Ctrl
// adjust a few codes; the main loop runs the command and updates the screen.
#include "startup/keys.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "menu/menu.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "editor.h"
#include "text/cursor.h"
#include "text/editing.h"
#include "text/gap_buffer.h"
#include "platform/cp437.h"

namespace zu {

namespace {

constexpr uint8_t kShiftMask = 0x03;
constexpr uint8_t kCtrlMask = 0x04;
constexpr int kCapsColumn = 0;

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

void runCommand(Editor& ed, uint16_t state, uint16_t code) {
  RenderState& r = ed.render;
  const bool insert = ed.edit.insertMode;
  switch (static_cast<CommandCode>(code)) {
    case CommandCode::LineUp: lineUp(ed); break;
    case CommandCode::LineDown: lineDown(ed); break;
    case CommandCode::CharRight: moveRight(ed); break;
    case CommandCode::CharLeft: moveLeft(ed); break;
    case CommandCode::Tab:
      if (insert) {
        typeInsert(ed, kTab);
        r.lineRedraw = true;
      } else {
        typeReplace(ed, kTab);
      }
      break;
    case CommandCode::Enter:
      if (insert) {
        newLineInsert(ed);
      } else {
        newLineReplace(ed);
      }
      break;
    case CommandCode::Backspace: backspace(ed); r.lineRedraw = true; break;
    case CommandCode::ScrollDown: scrollTextDown(ed); break;
    case CommandCode::ScrollUp: scrollTextUp(ed); break;
    case CommandCode::LineStart: if (state & kShiftMask) toLineStart(ed); break;
    case CommandCode::LineEnd: if (state & kShiftMask) toLineEnd(ed); break;
    case CommandCode::TextStart: homeKey(ed); break;
    case CommandCode::TextEnd: endKey(ed); break;
    case CommandCode::PageDown: pageDown(ed); break;
    case CommandCode::PageUp: pageUp(ed); break;
    case CommandCode::InsertToggle: toggleInsertMode(ed); break;
    case CommandCode::DeleteChar: deleteChar(ed); r.lineRedraw = true; break;
    case CommandCode::DeleteToLineEnd: deleteToLineEnd(ed); r.lineRedraw = true; break;
    case CommandCode::OpenLine: openLine(ed); r.windowRedraw = true; break;
    case CommandCode::DeleteLine: deleteLine(ed); r.windowRedraw = true; break;
    case CommandCode::Menu:
      openMenu(ed, ed.quitFlag);
      drawTitleLine(ed);
      drawModeIndicator(ed);
      drawModeFlags(ed);
      if (!ed.status.messagePending) drawFileLine(ed);
      r.windowRedraw = true;
      break;
    case CommandCode::WordLeft: wordLeft(ed); break;
    case CommandCode::WordRight: wordRight(ed); break;
    default: beep(ed); break;  // a key without a command
  }
}

}  // namespace

uint8_t keyTableEntry(uint8_t scanCode) {
  // Alt with the top-row digits, minus and equals, and Ctrl+PgUp lie past the
  // table: they are keys without a command.
  return scanCode < kKeyTableSize ? kKeyTable[scanCode] : kNoCommand;
}

void readKey(Editor& ed, uint16_t& state, uint16_t& code) {
  for (;;) {
    BiosKey key = ed.host.readKey();
    uint8_t shift = ed.host.shiftState();
    updateCapsIndicator(ed, shift);
    uint8_t entry = keyTableEntry(key.scan);
    if (entry == 0) {
      // The end mark 0x1A never enters the text.
      if (key.ascii == kEndMark) {
        beep(ed);
        continue;
      }
      code = key.ascii;
      state = shift & ~kCommandBit;
      KeyState& k = ed.keys;
      k.typed[0] = key.ascii;
      k.typedLength = 1;
      if (ed.utf8 && key.character >= 0x80) {
        // In UTF-8 text a typed character goes in as its UTF-8 bytes.
        std::string bytes;
        appendUtf8Char(bytes, key.character);
        k.typedLength = static_cast<int>(bytes.size());
        for (int i = 0; i < k.typedLength; ++i) k.typed[i] = static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
        code = k.typed[0];
      } else if (key.ascii == 0 && key.character != 0) {
        // No code page 437 byte for it: nothing to type.
        beep(ed);
        continue;
      }
      return;
    }
    countRepeat(ed, entry);
    state = shift | kCommandBit;
    auto c = static_cast<CommandCode>(entry);
    if (shift & kShiftMask) c = shiftedCode(c);
    if (shift & kCtrlMask) {
      if (entry == codeByte(CommandCode::CharLeft)) c = CommandCode::WordLeft;
      if (entry == codeByte(CommandCode::CharRight)) c = CommandCode::WordRight;
    }
    code = static_cast<uint16_t>(c);
    return;
  }
}

void mainLoopTurn(Editor& ed) {
  ed.render.lineRedraw = false;
  ed.render.windowRedraw = false;
  drawPositionFields(ed);
  drawSizeFields(ed);
  uint16_t state = 0;
  uint16_t code = 0;
  readKey(ed, state, code);
  if (ed.status.messagePending) {
    ed.status.messagePending = false;
    drawFileLine(ed);
  }
  if (state & kCommandBit) {
    runCommand(ed, state, code);
  } else {
    if (ed.edit.insertMode) {
      typeInsertChar(ed, ed.keys.typed, ed.keys.typedLength);
    } else {
      typeReplaceChar(ed, ed.keys.typed, ed.keys.typedLength);
    }
    ed.render.lineRedraw = true;
  }
  screenUpdate(ed);
#ifdef ZU_CHECK_INVARIANTS
  // Test builds guard the buffer after every key, in every scenario and
  // end-to-end run.
  if (std::string broken = checkInvariants(ed); !broken.empty()) {
    std::fprintf(stderr, "gap buffer broken after a key: %s\n", broken.c_str());
    std::abort();
  }
#endif
}

void mainLoop(Editor& ed) {
  do {
    mainLoopTurn(ed);
  } while (ed.quitFlag == 0);
}

}  // namespace zu
