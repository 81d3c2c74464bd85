// CPU cost of Search and Replace on a text area filled with ordinary source
// lines: a failed search over the whole text (with and without case), a
// search found near the end, and Replace All over 10,000 occurrences. Each
// is timed as the user runs it, from the menu key to the last screen update.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/bios_keys.h"
#include "screen/render.h"
#include "search/jump.h"
#include "search/search.h"
#include "input/keys.h"
#include "screen/status.h"
#include "support/editor_fixture.h"
#include "text/text_change.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "startup/main_loop.h"
#include "text/positions.h"

namespace {

using zu::test::EditorFixture;
using Clock = std::chrono::steady_clock;

// About 960,000 bytes of source-like lines: the default text area nearly
// full. Every line holds at least one ';' or '{' or '}'; with `accented`
// also an accented letter (UTF-8 text).
std::string sourceText(int32_t bytes, bool accented) {
  const std::string e = accented ? "\xC3\xA9" : "e";
  std::string s;
  s.reserve(static_cast<size_t>(bytes) + 100);
  for (int i = 0; static_cast<int32_t>(s.size()) < bytes; ++i) {
    switch (i % 4) {
      case 0: s += "static int valu" + e + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ");\r\n"; break;
      case 1: s += "\tif (valu" + e + std::to_string(i) + " > limit) {\r\n"; break;
      case 2: s += "\t\treport(\"valu" + e + " out of range\", value" + std::to_string(i) + ");\r\n"; break;
      default: s += "\t} // " + e + "\r\n"; break;
    }
  }
  return s;
}

// The argument of every benchmark here: 1 for UTF-8 text with an accented
// letter in every line, 0 for ASCII text in byte mode.
struct Bench {
  EditorFixture f;
  std::string text;

  explicit Bench(const benchmark::State& state) : text(sourceText(960000, state.range(0) != 0)) {
    f.ed.utf8 = state.range(0) != 0;
    reset();
  }

  void reset() {
    f.setText(text);
    zu::requestRedraw(f.ed, zu::Redraw::Window);
    zu::screenUpdate(f.ed);
    zu::drawSizeFields(f.ed);
  }

  // The keys typed (Escape opens the menu), run as one main-loop turn.
  double timedTurn(const char* keys) {
    f.host.type(keys);
    auto t0 = Clock::now();
    zu::mainLoopTurn(f.ed);
    auto t1 = Clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
  }
};

// Escape, Search, the string, Enter, Forward, Quit. In UTF-8 text the string
// ends in a Latin-1 capital, which folds.
void FailedSearchFromStart(benchmark::State& state, bool caseSensitive) {
  Bench b(state);
  b.f.ed.active.settings.caseSensitive = caseSensitive ? 1 : 0;
  const char* keys = b.f.ed.utf8 ? "\x1bSvalue_out\xC3\x89\rFQ" : "\x1bSvalue_outX\rFQ";
  for (auto _ : state) {
    state.SetIterationTime(b.timedTurn(keys));
    if (b.f.ed.active.lineNumber != 1) state.SkipWithError("the search moved");
  }
}

void FailedSearchIgnoringCase(benchmark::State& state) { FailedSearchFromStart(state, false); }
void FailedSearchWithCase(benchmark::State& state) { FailedSearchFromStart(state, true); }

// The search routine alone, without the menu (its window update included).
void FailedSearchForwardCall(benchmark::State& state) {
  Bench b(state);
  std::strcpy(b.f.ed.search.searchString.data(), "value_outX");
  for (auto _ : state) {
    benchmark::DoNotOptimize(zu::searchForward(b.f.ed));
  }
}

// The last line but a few holds a string found nowhere else.
void SearchFoundNearTheEnd(benchmark::State& state) {
  Bench b(state);
  b.text.insert(b.text.size() - 200, "needle_here");
  b.reset();
  for (auto _ : state) {
    zu::toTextStart(b.f.ed);
    state.SetIterationTime(b.timedTurn("\x1bSneedle_here\rFQ"));
    if (b.f.ed.active.lineNumber < 10000) state.SkipWithError("not found");
  }
}

// Replace All of ';' by ";;" from the place where 10,000 of them are left.
void ReplaceAllTenThousand(benchmark::State& state) {
  Bench b(state);
  size_t from = b.text.size();
  for (int n = 0; n < 10000;) {
    from = b.text.rfind(';', from - 1);
    ++n;
  }
  int32_t line = 1;
  for (size_t i = 0; i < from; ++i) line += b.text[i] == '\n';
  for (auto _ : state) {
    b.reset();
    zu::jumpToLine(b.f.ed, line);
    zu::computeColumn(b.f.ed);
    const int32_t before = zu::textLength(b.f.ed);
    state.SetIterationTime(b.timedTurn("\x1bR;\r;;\rA"));
    if (zu::textLength(b.f.ed) - before != 10000) state.SkipWithError("not 10,000 replacements");
  }
}

// The same on one line of 960,000 bytes (a minified file): the column of
// each step is counted on from the last one, not from the line's start.
void ReplaceAllTenThousandOnOneLine(benchmark::State& state) {
  Bench b(state);
  b.text.assign(960000, 'x');
  for (size_t i = 0; i < 10000; ++i) {
    b.text[i * 96 + 50] = ';';
    if (b.f.ed.utf8) b.text.replace(i * 96 + 20, 2, "\xC3\xA9");
  }
  for (auto _ : state) {
    b.reset();
    const int32_t before = zu::textLength(b.f.ed);
    state.SetIterationTime(b.timedTurn("\x1bR;\r;;\rA"));
    if (zu::textLength(b.f.ed) - before != 10000) state.SkipWithError("not 10,000 replacements");
  }
}

BENCHMARK(FailedSearchIgnoringCase)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FailedSearchWithCase)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FailedSearchForwardCall)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchFoundNearTheEnd)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplaceAllTenThousand)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplaceAllTenThousandOnOneLine)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
