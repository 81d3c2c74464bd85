// How a CGA attribute byte is drawn on a terminal with many, few or no
// colours. Pure, so it is tested without a terminal.
#pragma once

#include <cstdint>

namespace zu {

enum class ColourDepth { None, Eight, Sixteen };

struct CellStyle {
  bool defaultColours = true;  // the terminal's own foreground and background
  int foreground = 0;          // curses colour number (0-15) unless defaultColours
  int background = 0;          // curses colour number (0-7)
  bool reverse = false;
  bool bold = false;

  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Low nibble foreground, high nibble background, bit 7 (blink) ignored.
CellStyle styleFor(uint8_t attribute, ColourDepth depth);

// Curses colour number for a CGA colour index 0-7 (CGA orders blue before
// red, curses the other way round).
int cursesColour(int cgaIndex);

}  // namespace zu
