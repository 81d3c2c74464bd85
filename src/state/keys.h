// The record of key reading: the last character typed, the repeat count of
// command keys and the CAPS indicator.
#pragma once

#include <cstdint>

namespace zu {

struct KeyState {
  uint8_t lastCommand = 0;   // last command code read
  uint8_t repeatCount = 0;   // identical command keys in a row
  bool capsShown = false;    // "CAPS" is on the status line
};

}  // namespace zu
