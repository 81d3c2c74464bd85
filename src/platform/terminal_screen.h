// Brings a terminal from what it shows to a new image of video memory with as
// few bytes as it can: only changed cells, the cheapest cursor motion, insert
// and delete character for a line that shifted, insert and delete line for a
// window that scrolled. Pure: the terminal's control strings come in as
// functions, so the byte counts are tested without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/host.h"
#include "platform/terminal_style.h"

namespace zu {

// Control strings of one terminal (from its terminfo entry). An empty string
// or function means the terminal has no such capability.
struct TerminalCaps {
  using Param1 = std::function<std::string(int)>;
  using Param2 = std::function<std::string(int, int)>;
  Param2 cup;                         // row, column (0-based)
  Param1 hpa, vpa, cuf, cub, cuu, cud;  // absolute column / row, relative moves
  Param1 ich, dch, il, dl;            // n cells / lines
  Param2 csr;                         // top, bottom row
  Param1 setaf, setab;                // curses colour numbers
  std::string ich1, dch1, il1, dl1, el, ind, ri, clear;
  std::string sgr0, rev, bold;
  bool autoMargin = true;
  bool eatNewlineGlitch = true;

  // An xterm-like terminal, for tests.
  static TerminalCaps ansi();
  // ESC [ 1 X shortened to ESC [ X (every counted ANSI operation counts 1 by default).
  static std::string withoutCountOfOne(std::string s);
};

class ScreenWriter {
 public:
  ScreenWriter(TerminalCaps caps, ColourDepth depth, bool utf8);

  // The terminal's size; the next update clears it and draws everything.
  void setSize(int rows, int columns);
  // Forget what the terminal shows: the next update clears and redraws.
  void invalidate() { fullRedraw_ = true; }

  // The bytes that show video (kVideoBytes) with the cursor at row, column.
  std::string update(const uint8_t* video, int cursorRow, int cursorColumn);

  // What one cell's character byte is sent as.
  std::string glyph(uint8_t ch) const;
  void appendGlyph(std::string& out, uint8_t ch) const;

 private:
  struct State {
    std::string out;
    int row = -1;  // cursor; -1 unknown
    int column = -1;
    bool styleKnown = false;
    CellStyle style;
  };

  bool horizontalMove(int from, int column, std::string& out) const;
  void moveTo(State& s, int row, int column) const;
  void setStyle(State& s, const CellStyle& style) const;
  void writeCell(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, int column) const;
  void plainRow(State& s, uint8_t* shownRow, const uint8_t* newRow, int row, bool useEl) const;
  void updateRow(State& s, int row, const uint8_t* newRow);
  void scrollRegion(State& s, const uint8_t* video);
  bool shiftRows(State& s, int top, int bottom, int k);
  void clearScreen(State& s);
  CellStyle styleOf(uint8_t attribute) const { return styleFor(attribute, depth_); }

  TerminalCaps caps_;
  ColourDepth depth_;
  bool utf8_;
  int rows_ = kScreenRows;
  int columns_ = kScreenCols;
  bool fullRedraw_ = true;
  State state_;
  std::array<uint8_t, kVideoBytes> shown_{};
};

}  // namespace zu
