// CPU of the terminal's screen writer alone, with xterm's control strings:
// the whole text window changed (a page down) and a single changed cell (a
// status digit). Each iteration alternates between two screens, so every
// update has the same amount of change to find and send.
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

void put(Video& v, int row, int column, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < zu::kScreenCols; ++i) {
    size_t at = static_cast<size_t>(row * zu::kScreenCols + column + static_cast<int>(i)) * 2;
    v[at] = static_cast<uint8_t>(text[i]);
    v[at + 1] = attribute;
  }
}

// The editor's screen with the window's top row showing text line `first`.
Video editorScreen(int first) {
  Video v;
  for (size_t i = 0; i < v.size(); i += 2) {
    v[i] = ' ';
    v[i + 1] = 0x07;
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
    put(v, r, 0, line, 0x07);
  }
  return v;
}

void alternate(benchmark::State& state, const Video& a, const Video& b) {
  ScreenWriter writer(TerminalCaps::ansi(), ColourDepth::Sixteen, true);
  writer.setSize(zu::kScreenRows, zu::kScreenCols);
  writer.update(a.data(), 3, 0);
  size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    std::string out = writer.update((flip ? b : a).data(), 3, 0);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Page down: every row of the window and the LINE= field change. Target: under 50 us.
void WriterWholeWindow(benchmark::State& state) { alternate(state, editorScreen(1), editorScreen(23)); }

// One cell: the column field's digit. Target: under 5 us.
void WriterOneCell(benchmark::State& state) {
  Video a = editorScreen(1);
  Video b = a;
  put(b, 2, 21, "2", 0x70);
  alternate(state, a, b);
}

// One typed character: the line shifts right by a cell and three status fields change.
void WriterTypedCharacter(benchmark::State& state) {
  Video a = editorScreen(1);
  Video b = a;
  put(b, 3, 0, "sxtatic int value0 = compute(buffer, 0);", 0x07);
  put(b, 2, 17, "COL=3", 0x70);
  put(b, 2, 42, "CHARS=960001", 0x70);
  put(b, 2, 57, "FREE=16255", 0x70);
  alternate(state, a, b);
}

// Down at the lowest cursor row: the window scrolls by one row, LINE= changes.
void WriterScrollOneRow(benchmark::State& state) { alternate(state, editorScreen(1), editorScreen(2)); }

// Start-up: the writer made from the terminal's capabilities.
void WriterSetUp(benchmark::State& state) {
  const TerminalCaps caps = TerminalCaps::ansi();
  for (auto _ : state) {
    ScreenWriter writer(caps, ColourDepth::Sixteen, true);
    benchmark::DoNotOptimize(&writer);
  }
}

BENCHMARK(WriterSetUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterWholeWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterOneCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterTypedCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterScrollOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
