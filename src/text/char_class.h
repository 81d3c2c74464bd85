// Character classes: plain ASCII applied to the low seven bits of a byte, so
// bytes 0x80-0xFF class like the byte 128 lower. Case conversion, the menu's
// letter matching, option letters and the environment lookup use these.
#pragma once

#include <cstdint>

namespace zu {

constexpr bool isLowerCase(uint8_t c) { return (c & 0x7F) >= 'a' && (c & 0x7F) <= 'z'; }
constexpr bool isUpperCase(uint8_t c) { return (c & 0x7F) >= 'A' && (c & 0x7F) <= 'Z'; }
constexpr uint8_t upperCase(uint8_t c) { return isLowerCase(c) ? static_cast<uint8_t>(c - 0x20) : c; }
constexpr uint8_t lowerCase(uint8_t c) { return isUpperCase(c) ? static_cast<uint8_t>(c + 0x20) : c; }

}  // namespace zu
