// Key reading and translation, and the main loop. A BIOS key becomes either
// a character or a CommandCode by its scan code alone, then Shift and Ctrl
// adjust a few codes; the main loop runs the command and updates the screen.
#include "startup/keys.h"

#include <array>

#include "menu/menu.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "startup/editor.h"
#include "text/cursor.h"
#include "text/editing.h"
#include "text/gap_buffer.h"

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
  t[0x01] = 'U';   // Esc: the command menu
  t[0x0E] = '\'';  // Backspace
  t[0x0F] = '$';   // Tab, Shift+Tab
  t[0x1C] = '%';   // Enter
  none(0x37, 0x38);  // keypad * / PrtSc, Alt
  none(0x3A, 0x41);  // Caps Lock, F1-F7
  t[0x42] = 'U';     // F8: the command menu
  none(0x43, 0x46);  // F9, F10, Num Lock, Scroll Lock
  t[0x47] = ',';   // Home
  t[0x48] = ' ';   // Up
  t[0x49] = '/';   // PgUp
  t[0x4A] = kNoCommand;  // keypad -
  t[0x4B] = '#';   // Left
  t[0x4C] = kNoCommand;  // keypad 5
  t[0x4D] = '"';   // Right
  t[0x4E] = kNoCommand;  // keypad +
  t[0x4F] = '-';   // End
  t[0x50] = '!';   // Down
  t[0x51] = '.';   // PgDn
  t[0x52] = '@';   // Ins
  t[0x53] = 'A';   // Del
  none(0x54, 0x72);  // Shift/Ctrl/Alt with F1-F10, Ctrl+PrtSc
  t[0x73] = '#';   // Ctrl+Left
  t[0x74] = '"';   // Ctrl+Right
  none(0x75, 0x77);  // Ctrl+End, Ctrl+PgDn, Ctrl+Home
  return t;
}

constexpr std::array<uint8_t, kKeyTableSize> kKeyTable = makeKeyTable();

// Codes that change when a Shift key is held; '$' (Tab) stays itself.
uint8_t shiftedCode(uint8_t code) {
  switch (code) {
    case ' ': return ')';  // Up: scroll the text up
    case '!': return '(';  // Down: scroll the text down
    case '"': return '+';  // Right: to the line end
    case '#': return '*';  // Left: to the line start
    case '-': return 'C';  // End: delete to the line end
    case '@': return 'D';  // Ins: open a line
    case 'A': return 'E';  // Del: delete the line
    default: return code;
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
  switch (code) {
    case ' ': lineUp(ed); break;
    case '!': lineDown(ed); break;
    case '"': moveRight(ed); break;
    case '#': moveLeft(ed); break;
    case '$':
      if (insert) {
        typeInsert(ed, kTab);
        r.lineRedraw = true;
      } else {
        typeReplace(ed, kTab);
      }
      break;
    case '%':
      if (insert) {
        newLineInsert(ed);
      } else {
        newLineReplace(ed);
      }
      break;
    case '\'': backspace(ed); r.lineRedraw = true; break;
    case '(': scrollTextDown(ed); break;
    case ')': scrollTextUp(ed); break;
    case '*': if (state & kShiftMask) toLineStart(ed); break;
    case '+': if (state & kShiftMask) toLineEnd(ed); break;
    case ',': toTextStart(ed); break;
    case '-': toTextEnd(ed); break;
    case '.': pageDown(ed); break;
    case '/': pageUp(ed); break;
    case '@':
      ed.edit.insertMode = !ed.edit.insertMode;
      drawModeIndicator(ed);
      break;
    case 'A': deleteChar(ed); r.lineRedraw = true; break;
    case 'C': deleteToLineEnd(ed); r.lineRedraw = true; break;
    case 'D': openLine(ed); r.windowRedraw = true; break;
    case 'E': deleteLine(ed); r.windowRedraw = true; break;
    case 'U':
      openMenu(ed, ed.quitFlag);
      drawTitleLine(ed);
      drawModeIndicator(ed);
      drawModeFlags(ed);
      if (!ed.status.messagePending) drawFileLine(ed);
      r.windowRedraw = true;
      break;
    case 'a': wordLeft(ed); break;
    case 'c': wordRight(ed); break;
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
      return;
    }
    countRepeat(ed, entry);
    state = shift | kCommandBit;
    uint8_t c = entry;
    if (shift & kShiftMask) c = shiftedCode(c);
    if (shift & kCtrlMask) {
      if (entry == '#') c = 'a';
      if (entry == '"') c = 'c';
    }
    code = c;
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
      typeInsert(ed, static_cast<uint8_t>(code));
    } else {
      typeReplace(ed, static_cast<uint8_t>(code));
    }
    ed.render.lineRedraw = true;
  }
  screenUpdate(ed);
}

void mainLoop(Editor& ed) {
  do {
    mainLoopTurn(ed);
  } while (ed.quitFlag == 0);
}

}  // namespace zu
