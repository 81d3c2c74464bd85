// CPU cost of the Convert commands over a block that is the whole of a
// nearly full text area of source lines with tabs, and of one Adjust key on
// an indented line. The state is put back untimed after every timed run.
// The ...Utf8 runs take the same ASCII text as UTF-8 text (the usual case on
// a UTF-8 host): their cost should be that of the byte runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "block/adjust.h"
#include "block/convert.h"
#include "state/editor.h"
#include "screen/render.h"
#include "search/jump.h"
#include "input/keys.h"
#include "support/editor_fixture.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "text/undo.h"
#include "text/positions.h"
#include "text/text_change.h"

namespace {

using zu::test::EditorFixture;
using Clock = std::chrono::steady_clock;

constexpr int32_t kTextBytes = 976000;

// Source-like lines, a third of them indented by one or two tabs.
std::string sourceText(int32_t bytes, bool tabs) {
  const std::string one = tabs ? "\t" : "        ";
  const std::string two = one + one;
  std::string s;
  s.reserve(static_cast<size_t>(bytes) + 100);
  for (int i = 0; static_cast<int32_t>(s.size()) < bytes; ++i) {
    switch (i % 4) {
      case 0: s += "static int value" + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ");\r\n"; break;
      case 1: s += one + "if (value" + std::to_string(i) + " > limit) {\r\n"; break;
      case 2: s += two + "report(\"value out of range\", value" + std::to_string(i) + ");\r\n"; break;
      default: s += one + "}\r\n"; break;
    }
  }
  s.resize(static_cast<size_t>(bytes) - 2);
  s += "\r\n";
  return s;
}

// The text as the whole block: marker at its start, cursor at its end.
void markAll(EditorFixture& f, const std::string& text) {
  f.setText(text);
  zu::toTextEnd(f.ed);
  f.ed.active.cursorRow = 10;
  f.ed.active.markerOffset = 1;
}

template <typename Run>
double timed(Run run) {
  auto t0 = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void convertCase(benchmark::State& state, bool utf8) {
  EditorFixture f;
  f.ed.utf8 = utf8;
  markAll(f, sourceText(kTextBytes, true));
  bool upper = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(upper ? zu::upperCaseBlock(f.ed) : zu::lowerCaseBlock(f.ed));
    upper = !upper;
  }
  state.SetBytesProcessed(state.iterations() * kTextBytes);
}

// Tabs to blanks grows the text by a fifth: the memory block is larger than
// the default so that the whole block fits once converted.
void tabsToSpaces(benchmark::State& state, bool utf8) {
  EditorFixture f(1300000);
  f.ed.utf8 = utf8;
  const std::string text = sourceText(kTextBytes, true);
  for (auto _ : state) {
    markAll(f, text);
    state.SetIterationTime(timed([&] { benchmark::DoNotOptimize(zu::tabsToSpacesBlock(f.ed)); }));
  }
  state.SetBytesProcessed(state.iterations() * kTextBytes);
}

void spacesToTabs(benchmark::State& state, bool utf8) {
  EditorFixture f;
  f.ed.utf8 = utf8;
  const std::string text = sourceText(kTextBytes, false);
  for (auto _ : state) {
    markAll(f, text);
    state.SetIterationTime(timed([&] { benchmark::DoNotOptimize(zu::spacesToTabsBlock(f.ed)); }));
  }
  state.SetBytesProcessed(state.iterations() * kTextBytes);
}

void ConvertCaseWholeText(benchmark::State& state) { convertCase(state, false); }
void ConvertCaseWholeTextUtf8(benchmark::State& state) { convertCase(state, true); }
void TabsToSpacesWholeText(benchmark::State& state) { tabsToSpaces(state, false); }
void TabsToSpacesWholeTextUtf8(benchmark::State& state) { tabsToSpaces(state, true); }
void SpacesToTabsWholeText(benchmark::State& state) { spacesToTabs(state, false); }
void SpacesToTabsWholeTextUtf8(benchmark::State& state) { spacesToTabs(state, true); }

// The cursor on an indented line in the middle of the full text area.
struct AdjustBench {
  EditorFixture f;
  AdjustBench() {
    f.setText(sourceText(kTextBytes, true));
    zu::jumpToLine(f.ed, 10003);  // "\t\treport(...)"
    f.ed.active.cursorRow = 10;
    zu::computeColumn(f.ed);
    zu::requestRedraw(f.ed, zu::Redraw::Window);
    zu::screenUpdate(f.ed);
  }
  void key(zu::CommandCode code, int16_t& total) {
    zu::TypedKey key;
    key.isCommand = true;
    key.command = code;
    zu::adjustKey(f.ed, key, total);
  }
};

// Right then (untimed) Left: the indentation is re-tabbed each time.
void AdjustShiftLine(benchmark::State& state) {
  AdjustBench b;
  for (auto _ : state) {
    zu::beginUndoStep(b.f.ed);
    state.SetIterationTime(timed([&] { benchmark::DoNotOptimize(zu::shiftLine(b.f.ed, 1)); }));
    zu::shiftLine(b.f.ed, -1);
    zu::endUndoStep(b.f.ed);
  }
}

// Each Right and Left pair is a step of the undo history, as an Adjust
// session is one (the menu brackets it), so that the history keeps its bound.
void AdjustKeyWithScreenUpdate(benchmark::State& state) {
  AdjustBench b;
  int16_t total = 0;
  for (auto _ : state) {
    zu::beginUndoStep(b.f.ed);
    state.SetIterationTime(timed([&] { b.key(zu::CommandCode::CharRight, total); }));
    b.key(zu::CommandCode::CharLeft, total);
    zu::endUndoStep(b.f.ed);
  }
}

BENCHMARK(ConvertCaseWholeText)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertCaseWholeTextUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(TabsToSpacesWholeText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TabsToSpacesWholeTextUtf8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SpacesToTabsWholeText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SpacesToTabsWholeTextUtf8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AdjustShiftLine)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(AdjustKeyWithScreenUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
