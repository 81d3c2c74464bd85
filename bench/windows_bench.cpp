// CPU cost of the two-file-buffer and two-window work: a switch between two
// file buffers of about 480,000 bytes each, with its screen update, through
// the menu as a user gives it (Escape, F, O); and Down and typing a
// character with two windows on the screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/bios_keys.h"
#include "screen/render.h"
#include "screen/windows.h"
#include "search/jump.h"
#include "input/keys.h"
#include "screen/status.h"
#include "support/editor_fixture.h"
#include "text/text_change.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "startup/main_loop.h"
#include "text/file_buffers.h"
#include "text/positions.h"

namespace {

using zu::test::EditorFixture;
using Clock = std::chrono::steady_clock;

constexpr int32_t kHalf = 480000;

std::string sourceText(int32_t bytes, int salt) {
  std::string s;
  s.reserve(static_cast<size_t>(bytes) + 100);
  for (int i = 0; static_cast<int32_t>(s.size()) < bytes; ++i) {
    switch (i % 4) {
      case 0: s += "static int value" + std::to_string(i + salt) + " = compute(buffer, " + std::to_string(i % 97) + ");\r\n"; break;
      case 1: s += "\tif (value" + std::to_string(i) + " > limit) {\r\n"; break;
      case 2: s += "\t\treport(\"value out of range\", value" + std::to_string(i) + ");\r\n"; break;
      default: s += "\t}\r\n"; break;
    }
  }
  return s;
}

struct TwoBuffers {
  EditorFixture f;

  // The first text with its cursor at `firstAtEnd` ? its end : its start, the
  // second (above it in the text area, active) with its cursor at the other
  // end of its own text: all of both texts, or almost nothing, lies between
  // the two cursors.
  explicit TwoBuffers(bool firstAtEnd) {
    zu::Editor& ed = f.ed;
    f.setText(sourceText(kHalf, 0));
    if (firstAtEnd) zu::toTextEnd(ed);
    zu::switchFileBuffer(ed, zu::SwitchMode::Swap);
    const std::string second = sourceText(kHalf, 7);
    const auto n = static_cast<int32_t>(second.size());
    ed.text.gapEnd -= n;
    std::memcpy(&ed.memory[ed.text.gapEnd.at], second.data(), second.size());
    if (!firstAtEnd) zu::toTextEnd(ed);
    ed.text.freeCount = zu::gapSize(ed);
    zu::requestRedraw(ed, zu::Redraw::Window);
    zu::screenUpdate(ed);
  }

  void key(uint8_t scan, uint8_t ascii = 0) {
    f.host.pushKey(scan, ascii, 0);
    zu::mainLoopTurn(f.ed);
  }

  double timedKeys(std::initializer_list<std::pair<uint8_t, uint8_t>> keys) {
    for (auto [scan, ascii] : keys) f.host.pushKey(scan, ascii, 0);
    auto t0 = Clock::now();
    zu::mainLoopTurn(f.ed);
    auto t1 = Clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
  }

  // Escape, F, O: the switch through the menu, the screen update included.
  double timedSwitch() {
    return timedKeys({{zu::scan::Esc, 0x1B}, {zu::scan::forAscii('F'), 'F'}, {zu::scan::forAscii('O'), 'O'}});
  }
};

// Each iteration is one switch; they alternate between the two directions,
// which move the same bytes.
void SwitchFileBuffersCursorsFarApart(benchmark::State& state) {
  TwoBuffers b(false);
  b.timedSwitch();
  // The first text active again, its cursor at its start.
  if (b.f.ed.windows.bufferCount != 2 || zu::cursorOffset(b.f.ed) != 1) {
    state.SkipWithError("the switch did not happen");
    return;
  }
  for (auto _ : state) state.SetIterationTime(b.timedSwitch());
  state.counters["bytes_between_cursors"] = static_cast<double>(2 * kHalf);
}

void SwitchFileBuffersCursorsClose(benchmark::State& state) {
  TwoBuffers b(true);
  for (auto _ : state) state.SetIterationTime(b.timedSwitch());
}

// Two windows, each on its own file buffer (Arg 1), or both on one text of
// the same size (Arg 0); the cursor mid-text in the upper window.
struct TwoWindows {
  EditorFixture f;
  explicit TwoWindows(bool twoBuffers) {
    zu::Editor& ed = f.ed;
    if (twoBuffers) {
      f.setText(sourceText(kHalf, 0));
      zu::switchFileBuffer(ed, zu::SwitchMode::Swap);
      const std::string second = sourceText(kHalf, 7);
      ed.text.gapEnd -= static_cast<int32_t>(second.size());
      std::memcpy(&ed.memory[ed.text.gapEnd.at], second.data(), second.size());
    } else {
      f.setText(sourceText(2 * kHalf - 10000, 0));
    }
    ed.text.freeCount = zu::gapSize(ed);
    // The cursor on a middle line, on the fifth row of the window.
    zu::jumpToLine(ed, zu::countLineEndsIn(ed.memory.data() + ed.text.gapEnd.at, ed.text.textEnd - ed.text.gapEnd) / 2);
    ed.active.cursorRow = 4;
    zu::computeColumn(ed);
    key(zu::scan::Esc, 0x1B, {{zu::scan::forAscii('W'), 'W'}, {zu::scan::forAscii('2'), '2'}});
    for (int i = 0; i < 20; ++i) key(zu::scan::Right, 0, {});
  }
  void key(uint8_t scan, uint8_t ascii, std::initializer_list<std::pair<uint8_t, uint8_t>> more) {
    f.host.pushKey(scan, ascii, 0);
    for (auto [s, a] : more) f.host.pushKey(s, a, 0);
    zu::mainLoopTurn(f.ed);
  }
  double timed(uint8_t scan, uint8_t ascii = 0) {
    f.host.pushKey(scan, ascii, 0);
    auto t0 = Clock::now();
    zu::mainLoopTurn(f.ed);
    auto t1 = Clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
  }
};

void TypeCharacterTwoWindows(benchmark::State& state) {
  TwoWindows w(state.range(0) != 0);
  for (auto _ : state) {
    state.SetIterationTime(w.timed(zu::scan::forAscii('x'), 'x'));
    w.key(zu::scan::Backspace, 0x08, {});
  }
}

void DownInsideWindowTwoWindows(benchmark::State& state) {
  TwoWindows w(state.range(0) != 0);
  for (auto _ : state) {
    state.SetIterationTime(w.timed(zu::scan::Down));
    w.key(zu::scan::Up, 0, {});
  }
}

BENCHMARK(SwitchFileBuffersCursorsFarApart)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SwitchFileBuffersCursorsClose)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeCharacterTwoWindows)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DownInsideWindowTwoWindows)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
