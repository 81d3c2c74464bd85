/*
 * Turns an ASCII character into a US-keyboard scan code by testing the special keys first, then
 * searching the key rows.
 */
#include "platform/bios_keys.h"

namespace zu::scan {

uint8_t forAscii(uint8_t c) {
  // Rows of the US keyboard with their first scan codes.
  static const char* const kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};
  static const char* const kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  if (c == ' ') return Space;
  // Enter, Tab and Backspace lie within 1..26, so they must be matched before the Ctrl+letter step
  // turns them into letters.
  if (c == 0x1B) return Esc;
  if (c == 0x0D) return Enter;
  if (c == 0x09) return Tab;
  if (c == 0x08 || c == 0x7F) return Backspace;
  if (c >= 1 && c <= 26) c = static_cast<uint8_t>('a' + c - 1);  // Ctrl+letter
  for (int r = 0; r < 4; ++r) {
    // The unshifted row sets the bound, so its shifted twin must match it in length and order;
    // Ctrl+C (3) becomes 'c', row 3, index 3: 0x2B + 3 = 0x2E.
    for (int i = 0; kRows[r][i]; ++i) {
      if (kRows[r][i] == c || kShifted[r][i] == c) return static_cast<uint8_t>(kRowStart[r] + i);
    }
  }
  return 0;
}

}  // namespace zu::scan
