// US-layout PC scan codes, as BIOS keyboard function 00h reports them.
#pragma once

#include <cstdint>

namespace zu::scan {

constexpr uint8_t Esc = 0x01;
constexpr uint8_t Backspace = 0x0E;
constexpr uint8_t Tab = 0x0F;
constexpr uint8_t Enter = 0x1C;
constexpr uint8_t Space = 0x39;
constexpr uint8_t CapsLock = 0x3A;
constexpr uint8_t F1 = 0x3B;   // F1..F10 are 0x3B..0x44
constexpr uint8_t F8 = 0x42;
constexpr uint8_t F10 = 0x44;
constexpr uint8_t Home = 0x47;
constexpr uint8_t Up = 0x48;
constexpr uint8_t PgUp = 0x49;
constexpr uint8_t KeypadMinus = 0x4A;
constexpr uint8_t Left = 0x4B;
constexpr uint8_t Keypad5 = 0x4C;
constexpr uint8_t Right = 0x4D;
constexpr uint8_t KeypadPlus = 0x4E;
constexpr uint8_t End = 0x4F;
constexpr uint8_t Down = 0x50;
constexpr uint8_t PgDn = 0x51;
constexpr uint8_t Ins = 0x52;
constexpr uint8_t Del = 0x53;
constexpr uint8_t ShiftF1 = 0x54;  // Shift+F1..F10 0x54..0x5D
constexpr uint8_t CtrlF1 = 0x5E;   // Ctrl+F1..F10 0x5E..0x67
constexpr uint8_t AltF1 = 0x68;    // Alt+F1..F10 0x68..0x71
constexpr uint8_t CtrlLeft = 0x73;
constexpr uint8_t CtrlRight = 0x74;
constexpr uint8_t CtrlEnd = 0x75;
constexpr uint8_t CtrlPgDn = 0x76;
constexpr uint8_t CtrlHome = 0x77;
constexpr uint8_t CtrlPgUp = 0x84;
constexpr uint8_t F11 = 0x85;
constexpr uint8_t F12 = 0x86;

// Scan code of the key that types this ASCII character on a US keyboard
// (letters, digits, punctuation; control codes map to their letter key).
// 0 for characters no key produces.
uint8_t forAscii(uint8_t ascii);

}  // namespace zu::scan
