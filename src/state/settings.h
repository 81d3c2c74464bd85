// The settings of a file buffer (tabs, margins, modes: what a profile file
// holds) and the one setting kept for the whole run.
#pragma once

#include <array>
#include <cstdint>

namespace zu {

// The seven words a profile file holds, then the TabTable. The initialisers
// are the defaults every cleared file buffer starts from.
struct Settings {
  int16_t tabInterval = 8;       // distance between fixed tab stops, 2..100
  int16_t useTabs = 1;           // Tab key puts a tab byte (1) or blanks (0)
  int16_t caseSensitive = 0;     // searches compare case (1) or ignore it (0)
  int16_t leftMargin = 0;        // 0-based
  int16_t rightMargin = 64;      // 0-based, last column a word may occupy
  int16_t paragraphIndent = 0;   // 0-based
  int16_t wordWrap = 0;          // word wrap while typing
  std::array<uint8_t, 256> tabTable{};  // next tab stop right of each column
};

constexpr int kTabStopListSize = 70;

struct SettingsState {
  std::array<char, kTabStopListSize> tabStopList{};  // last variable tab list typed (global)
};

}  // namespace zu
