// CPU of the terminal's screen writer alone, with xterm's control strings:
// the whole text window changed (a page down) and a single changed cell (a
// status digit). Each iteration alternates between two screens, so every
// update has the same amount of change to find and send. Argument 1: UTF-8
// text, an accented letter in every window line held in the character plane.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal_screen.h"

namespace {

using zu::ColourDepth;
using zu::ScreenWriter;
using zu::TerminalCaps;
using Video = std::array<uint8_t, zu::kVideoBytes>;
using Chars = std::array<uint32_t, zu::kVideoCells>;
struct Screen {
  Video video;
  Chars chars{};
};

// Text from column on; a '@' is the accented letter U+00E9, a character of its own.
void put(Screen& s, int row, int column, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < zu::kScreenCols; ++i) {
    size_t cell = static_cast<size_t>(row * zu::kScreenCols + column + static_cast<int>(i));
    s.video[cell * 2] = text[i] == '@' ? '~' : static_cast<uint8_t>(text[i]);
    s.video[cell * 2 + 1] = attribute;
    s.chars[cell] = text[i] == '@' ? zu::kCellCodePoint | 0xE9 : 0;
  }
}

// The editor's screen with the window's top row showing text line `first`.
Screen editorScreen(int first, bool utf8) {
  Screen v;
  for (size_t i = 0; i < v.video.size(); i += 2) {
    v.video[i] = ' ';
    v.video[i + 1] = 0x07;
  }
  put(v, 0, 0, "            ZU - Program Text Editor                                      V1.05 ", 0x70);
  put(v, 1, 0, "Editing file large.c", 0x07);
  put(v, 2, 7, "INSERT", 0x70);
  put(v, 2, 17, "COL=1", 0x70);
  put(v, 2, 28, "LINE=" + std::to_string(first), 0x70);
  put(v, 2, 42, "CHARS=960000", 0x70);
  put(v, 2, 57, "FREE=16256", 0x70);
  for (int r = 3; r < zu::kScreenRows; ++r) {
    int i = first + r - 3;
    std::string line;
    switch (i % 4) {
      case 0: line = "static int value" + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ");"; break;
      case 1: line = "        if (value" + std::to_string(i) + " > limit) {"; break;
      case 2: line = "                report(\"value out of range\", value" + std::to_string(i) + ");"; break;
      default: line = "        }"; break;
    }
    if (utf8) line += " // caf@";
    put(v, r, 0, line, 0x07);
  }
  return v;
}

void alternate(benchmark::State& state, const Screen& a, const Screen& b) {
  ScreenWriter writer(TerminalCaps::ansi(), ColourDepth::Sixteen, true);
  writer.setSize(zu::kScreenRows, zu::kScreenCols);
  writer.update(a.video.data(), a.chars.data(), 3, 0);
  size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const Screen& next = flip ? b : a;
    std::string out = writer.update(next.video.data(), next.chars.data(), 3, 0);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Page down: every row of the window and the LINE= field change. Target: under 50 us.
void WriterWholeWindow(benchmark::State& state) {
  bool utf8 = state.range(0) != 0;
  alternate(state, editorScreen(1, utf8), editorScreen(23, utf8));
}

// One cell: the column field's digit. Target: under 5 us.
void WriterOneCell(benchmark::State& state) {
  Screen a = editorScreen(1, state.range(0) != 0);
  Screen b = a;
  put(b, 2, 21, "2", 0x70);
  alternate(state, a, b);
}

// One typed character: the line shifts right by a cell and three status fields change.
void WriterTypedCharacter(benchmark::State& state) {
  bool utf8 = state.range(0) != 0;
  Screen a = editorScreen(1, utf8);
  Screen b = a;
  // An x typed after the first letter of the window's first line.
  put(b, 3, 0, utf8 ? "        ixf (value1 > limit) { // caf@" : "        ixf (value1 > limit) {", 0x07);
  put(b, 2, 17, "COL=3", 0x70);
  put(b, 2, 42, "CHARS=960001", 0x70);
  put(b, 2, 57, "FREE=16255", 0x70);
  alternate(state, a, b);
}

// Down at the lowest cursor row: the window scrolls by one row, LINE= changes.
void WriterScrollOneRow(benchmark::State& state) {
  bool utf8 = state.range(0) != 0;
  alternate(state, editorScreen(1, utf8), editorScreen(2, utf8));
}

// Start-up: the writer made from the terminal's capabilities.
void WriterSetUp(benchmark::State& state) {
  const TerminalCaps caps = TerminalCaps::ansi();
  for (auto _ : state) {
    ScreenWriter writer(caps, ColourDepth::Sixteen, true);
    benchmark::DoNotOptimize(&writer);
  }
}

BENCHMARK(WriterSetUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterWholeWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterOneCell)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterTypedCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterScrollOneRow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
