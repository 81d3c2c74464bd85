// CPU of the terminal's screen writer alone, with xterm's control strings:
// the whole text window changed (a page down) and a single changed cell (a
// status digit). Each iteration alternates between two screens, so every
// update has the same amount of change to find and send. Argument 1: UTF-8
// text, an accented letter in every window line held in the character plane.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
    if (flip) bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // The bytes from the first screen to the second: the same whichever way
  // the last iteration went.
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

// Source lines of 39 characters, each tagged with its number at the end, as
// the side-by-side comparison with other editors types them.
std::vector<std::string> taggedSource(int lines) {
  uint32_t seed = 12345;
  auto rnd = [&](uint32_t m) {
    seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
    return (seed >> 8) % m;
  };
  const char* names[] = {"count", "total", "index", "value", "limit", "width", "delta", "accum"};
  const char* ops[] = {"+", "-", "*", "^", "|", "&"};
  std::vector<std::string> out;
  char text[64];
  for (int fn = 0; static_cast<int>(out.size()) < lines; ++fn) {
    std::vector<std::string> block;
    std::snprintf(text, sizeof text, "int func%04d(int a, int b)", fn % 10000);
    block.push_back(text);
    block.push_back("{");
    for (int i = 0; i < 8; ++i) {
      const char* a = names[rnd(8)];
      const char* op1 = ops[rnd(6)];
      const char* b = names[rnd(8)];
      const char* op2 = ops[rnd(6)];
      unsigned n = rnd(1000);
      std::snprintf(text, sizeof text, "    %s %s= %s %s %u;", a, op1, b, op2, n);
      block.push_back(text);
    }
    block.push_back("    return a + b;");
    block.push_back("}");
    for (std::string& line : block) {
      if (static_cast<int>(out.size()) >= lines) break;
      std::snprintf(text, sizeof text, "/* %05d */", static_cast<int>(out.size()) + 1);
      line.append(39 - line.size() - std::strlen(text), ' ');
      out.push_back(line + text);
    }
  }
  return out;
}

// The editor's screen over those lines, `first` (from 1) at the window's top.
Screen taggedScreen(const std::vector<std::string>& source, int first, int cursorLine) {
  Screen v = editorScreen(1, false);
  put(v, 1, 0, "Editing file big.txt", 0x07);
  put(v, 2, 28, "LINE=" + std::to_string(cursorLine) + "      ", 0x70);
  for (int r = 3; r < zu::kScreenRows; ++r) {
    put(v, r, 0, std::string(zu::kScreenCols, ' '), 0x07);
    size_t i = static_cast<size_t>(first + r - 4);
    if (i < source.size()) put(v, r, 0, source[i], 0x07);
  }
  return v;
}

// Page down over those lines: the window's last rows move to its top, the rest is new.
void WriterPageDownTagged(benchmark::State& state) {
  const auto source = taggedSource(23800);
  alternate(state, taggedScreen(source, 2, 23), taggedScreen(source, 19, 40));
}

// The end of that text from near its start: every window row changes, in places only.
void WriterEndOfTaggedText(benchmark::State& state) {
  const auto source = taggedSource(23800);
  alternate(state, taggedScreen(source, 2, 23), taggedScreen(source, 23779, 23800));
}

// Start-up: the writer made from the terminal's capabilities.
void WriterSetUp(benchmark::State& state) {
  const TerminalCaps caps = TerminalCaps::ansi();
  for (auto _ : state) {
    ScreenWriter writer(caps, ColourDepth::Sixteen, true);
    benchmark::DoNotOptimize(&writer);
  }
}

// --- 200 x 60 ------------------------------------------------------------------

// The same screens at 200 x 60: a window of 57 rows and lines of up to 200 columns.
constexpr int kWideRows = 60, kWideColumns = 200;
struct WideScreen {
  std::vector<uint8_t> video = std::vector<uint8_t>(static_cast<size_t>(kWideRows * kWideColumns * 2));
  std::vector<uint32_t> chars = std::vector<uint32_t>(static_cast<size_t>(kWideRows * kWideColumns));
};

void putWide(WideScreen& s, int row, int column, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < kWideColumns; ++i) {
    size_t cell = static_cast<size_t>(row * kWideColumns + column + static_cast<int>(i));
    s.video[cell * 2] = text[i] == '@' ? '~' : static_cast<uint8_t>(text[i]);
    s.video[cell * 2 + 1] = attribute;
    s.chars[cell] = text[i] == '@' ? zu::kCellCodePoint | 0xE9 : 0;
  }
}

// The editor's screen at 200 x 60 over source lines of up to about 120
// columns, `first` (from 1) at the window's top.
WideScreen wideScreen(int first, bool utf8) {
  WideScreen v;
  for (size_t i = 0; i < v.video.size(); i += 2) {
    v.video[i] = ' ';
    v.video[i + 1] = 0x07;
  }
  putWide(v, 0, 0, std::string(kWideColumns, ' '), 0x70);
  putWide(v, 0, 12, "ZU - Program Text Editor", 0x70);
  putWide(v, 0, kWideColumns - 6, "V1.05", 0x70);
  putWide(v, 1, 0, "Editing file large.c", 0x07);
  putWide(v, 2, 7, "INSERT", 0x70);
  putWide(v, 2, 17, "COL=1", 0x70);
  putWide(v, 2, 28, "LINE=" + std::to_string(first), 0x70);
  putWide(v, 2, 42, "CHARS=960000", 0x70);
  putWide(v, 2, 57, "FREE=16256", 0x70);
  for (int r = 3; r < kWideRows; ++r) {
    int i = first + r - 3;
    std::string line;
    switch (i % 4) {
      case 0: line = "static int value" + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ", table[" + std::to_string(i % 13) + "], options.limit * 2 + offset);"; break;
      case 1: line = "        if (value" + std::to_string(i) + " > limit && value" + std::to_string(i) + " < ceiling) {  /* the usual bounds */"; break;
      case 2: line = "                report(\"value out of range\", value" + std::to_string(i) + ", limit, ceiling, __FILE__, __LINE__);"; break;
      default: line = "        }"; break;
    }
    if (utf8) line += " // caf@";
    putWide(v, r, 0, line, 0x07);
  }
  return v;
}

void alternateWide(benchmark::State& state, const WideScreen& a, const WideScreen& b) {
  ScreenWriter writer(TerminalCaps::ansi(), ColourDepth::Sixteen, true);
  writer.setVideoSize(kWideRows, kWideColumns);
  writer.setSize(kWideRows, kWideColumns);
  writer.update(a.video.data(), a.chars.data(), 3, 0);
  size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const WideScreen& next = flip ? b : a;
    std::string out = writer.update(next.video.data(), next.chars.data(), 3, 0);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// As alternateWide, with the caches emptied before each update: a key after
// a pause finds little of the writer's memory in them.
// Only `written` rows are handed over as written, as the editor hands them.
void alternateWideCold(benchmark::State& state, const WideScreen& a, const WideScreen& b,
                       const ScreenWriter::RowSet& written) {
  ScreenWriter writer(TerminalCaps::ansi(), ColourDepth::Sixteen, true);
  writer.setVideoSize(kWideRows, kWideColumns);
  writer.setSize(kWideRows, kWideColumns);
  writer.update(a.video.data(), a.chars.data(), 3, 0);
  std::vector<uint8_t> sweep(size_t{64} << 20);
  size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const WideScreen& next = flip ? b : a;
    for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<uint8_t>(sweep[i] + 1);
    benchmark::ClobberMemory();
    const auto start = std::chrono::steady_clock::now();
    const std::string& out = writer.update(next.video.data(), next.chars.data(), 3, 0, written);
    benchmark::DoNotOptimize(out.data());
    const auto stop = std::chrono::steady_clock::now();
    bytes = out.size();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Every row of the 57-row window changes (another part of the text). Target: under 100 us.
void WriterWholeWindow200x60(benchmark::State& state) {
  bool utf8 = state.range(0) != 0;
  alternateWide(state, wideScreen(1, utf8), wideScreen(1001, utf8));
}

// Page down: the window's last row comes to its top, the rest is new.
void WriterPageDown200x60(benchmark::State& state) {
  bool utf8 = state.range(0) != 0;
  alternateWide(state, wideScreen(1, utf8), wideScreen(1 + kWideRows - 4, utf8));
}

// Down at the lowest cursor row: the window scrolls by one row.
void WriterScrollOneRow200x60(benchmark::State& state) {
  bool utf8 = state.range(0) != 0;
  alternateWide(state, wideScreen(1, utf8), wideScreen(2, utf8));
}

BENCHMARK(WriterSetUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterWholeWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterOneCell)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterTypedCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterScrollOneRow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterPageDownTagged)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterEndOfTaggedText)->Unit(benchmark::kMicrosecond);

// The same updates after a pause: the caches emptied first.
void WriterTypedCharacter200x60Cold(benchmark::State& state) {
  WideScreen a = wideScreen(1, state.range(0) != 0);
  WideScreen b = a;
  putWide(b, 3, 0, "sxtatic", 0x07);
  putWide(b, 2, 17, "COL=3", 0x70);
  putWide(b, 2, 42, "CHARS=960001", 0x70);
  putWide(b, 2, 57, "FREE=16255", 0x70);
  alternateWideCold(state, a, b, ScreenWriter::rowsFrom(2, 2));
}
void WriterPageDown200x60Cold(benchmark::State& state) {
  bool utf8 = state.range(0) != 0;
  alternateWideCold(state, wideScreen(1, utf8), wideScreen(1 + kWideRows - 4, utf8), ScreenWriter::rowsFrom(2, kWideRows - 2));
}
void WriterWholeWindow200x60Cold(benchmark::State& state) {
  bool utf8 = state.range(0) != 0;
  alternateWideCold(state, wideScreen(1, utf8), wideScreen(1001, utf8), ScreenWriter::rowsFrom(2, kWideRows - 2));
}

BENCHMARK(WriterWholeWindow200x60)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterPageDown200x60)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterScrollOneRow200x60)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterTypedCharacter200x60Cold)->Arg(0)->Arg(1)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterPageDown200x60Cold)->Arg(0)->Arg(1)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriterWholeWindow200x60Cold)->Arg(0)->Arg(1)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace
