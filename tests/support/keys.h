// Named keys for tests, as the BIOS reports them: scan code, ASCII code and
// the shift state that goes with the key. Push them with Scenario::press or
// pushKey(host, key).
#pragma once

#include <cstdint>

#include "platform/bios_keys.h"
#include "platform/host.h"
#include "platform/scripted_host.h"

namespace zu::test {

struct Key {
  uint8_t scan = 0;
  uint8_t ascii = 0;
  uint8_t shift = 0;  // BIOS shift-state byte with the key
};

// The key with Shift (left Shift) or Ctrl held as well.
constexpr Key shift(Key k) { return Key{k.scan, k.ascii, static_cast<uint8_t>(k.shift | kShiftLeft)}; }
constexpr Key ctrl(Key k) { return Key{k.scan, k.ascii, static_cast<uint8_t>(k.shift | kCtrl)}; }

namespace key {

constexpr Key Esc{scan::Esc, 0x1B};
constexpr Key Enter{scan::Enter, 0x0D};
constexpr Key Backspace{scan::Backspace, 0x08};
constexpr Key Tab{scan::Tab, 0x09};
constexpr Key ShiftTab{scan::Tab, 0x00, kShiftLeft};
constexpr Key Space{scan::Space, ' '};
constexpr Key Home{scan::Home};
constexpr Key End{scan::End};
constexpr Key Up{scan::Up};
constexpr Key Down{scan::Down};
constexpr Key Left{scan::Left};
constexpr Key Right{scan::Right};
constexpr Key PgUp{scan::PgUp};
constexpr Key PgDn{scan::PgDn};
constexpr Key Ins{scan::Ins};
constexpr Key Del{scan::Del};
constexpr Key Keypad5{scan::Keypad5};
constexpr Key KeypadMinus{scan::KeypadMinus, '-'};
constexpr Key KeypadPlus{scan::KeypadPlus, '+'};
constexpr Key F8{scan::F8};

constexpr Key ShiftUp = shift(Up);
constexpr Key ShiftDown = shift(Down);
constexpr Key ShiftLeft = shift(Left);
constexpr Key ShiftRight = shift(Right);
constexpr Key ShiftEnd = shift(End);
constexpr Key ShiftIns = shift(Ins);
constexpr Key ShiftDel = shift(Del);
// Ctrl with the arrows has scan codes of its own.
constexpr Key CtrlLeft{scan::CtrlLeft, 0, kCtrl};
constexpr Key CtrlRight{scan::CtrlRight, 0, kCtrl};
constexpr Key CtrlShiftLeft{scan::CtrlLeft, 0, kCtrl | kShiftLeft};
constexpr Key CtrlPgUp{scan::CtrlPgUp, 0, kCtrl};
// Undo and redo: the Z and Y keys with Ctrl.
constexpr Key CtrlZ{0x2C, 0x1A, kCtrl};
constexpr Key CtrlY{0x15, 0x19, kCtrl};

// F1..F10.
constexpr Key F(int n) { return Key{static_cast<uint8_t>(scan::F1 + n - 1)}; }

}  // namespace key

inline void pushKey(ScriptedHost& host, Key k, int times = 1) {
  for (int i = 0; i < times; ++i) host.pushKey(k.scan, k.ascii, k.shift);
}

}  // namespace zu::test
