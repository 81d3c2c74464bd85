// CPU cost of Ctrl+Z and Ctrl+Y, each as one main-loop turn with its screen
// update, after the two largest steps a user makes: Replace All of 10,000
// occurrences over a 960,000-byte text and Block Delete of 500,000 bytes.
// And the memory the history of 10,000 typed characters takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editing/cursor.h"
#include "input/keys.h"
#include "platform/bios_keys.h"
#include "screen/render.h"
#include "screen/status.h"
#include "search/jump.h"
#include "startup/main_loop.h"
#include "source_text.h"
#include "support/editor_fixture.h"
#include "text/gap_buffer.h"
#include "text/positions.h"
#include "text/text_change.h"
#include "text/undo.h"

namespace {

using zu::test::EditorFixture;
using Clock = std::chrono::steady_clock;

using bench_text::sourceText;

struct Bench {
  EditorFixture f;
  explicit Bench(int32_t memory = 1000000) : f(memory) {}

  void show() {
    zu::requestRedraw(f.ed, zu::Redraw::Window);
    zu::screenUpdate(f.ed);
    zu::drawSizeFields(f.ed);
  }
  void turn(const char* keys) {
    f.host.type(keys);
    while (f.host.keysLeft() != 0) zu::mainLoopTurn(f.ed);
  }
  // One key, one main-loop turn.
  double timedKey(uint8_t scan, uint8_t ascii, uint8_t shift) {
    f.host.pushKey(scan, ascii, shift);
    auto t0 = Clock::now();
    zu::mainLoopTurn(f.ed);
    auto t1 = Clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
  }
  double undo() { return timedKey(0x2C, 0x1A, zu::kCtrl); }
  double redo() { return timedKey(0x15, 0x19, zu::kCtrl); }
};

// Replace All of ';' by ";;" from the place where 10,000 of them are left.
void replaceAllSetUp(Bench& b) {
  const std::string text = sourceText(960000);
  b.f.setText(text);
  size_t from = text.size();
  for (int n = 0; n < 10000; ++n) from = text.rfind(';', from - 1);
  int32_t line = 1;
  for (size_t i = 0; i < from; ++i) line += text[i] == '\n';
  zu::jumpToLine(b.f.ed, line);
  zu::computeColumn(b.f.ed);
  b.show();
  const int32_t before = zu::textLength(b.f.ed);
  b.turn("\x1bR;\r;;\rA");
  if (zu::textLength(b.f.ed) - before != 10000) std::abort();
}

void UndoReplaceAllTenThousand(benchmark::State& state) {
  Bench b;
  replaceAllSetUp(b);
  const int32_t after = zu::textLength(b.f.ed);
  for (auto _ : state) {
    state.SetIterationTime(b.undo());
    if (zu::textLength(b.f.ed) != after - 10000) state.SkipWithError("not undone");
    b.redo();
  }
}

void RedoReplaceAllTenThousand(benchmark::State& state) {
  Bench b;
  replaceAllSetUp(b);
  const int32_t after = zu::textLength(b.f.ed);
  for (auto _ : state) {
    b.undo();
    state.SetIterationTime(b.redo());
    if (zu::textLength(b.f.ed) != after) state.SkipWithError("not redone");
  }
}

// 500,000 bytes of a 960,000-byte text in a memory block with room for them
// in the block buffer too, deleted from the marker up to the cursor.
void blockDeleteSetUp(Bench& b) {
  b.f.setText(sourceText(960000));
  zu::Editor& ed = b.f.ed;
  zu::toTextStart(ed);
  while (zu::cursorOffset(ed) - 1 < 700000) {
    zu::moveLineForward(ed, 1);
    ++ed.active.lineNumber;
  }
  ed.active.cursorRow = 10;
  zu::computeColumn(ed);
  ed.active.markerOffset = zu::cursorOffset(ed) - 500000;
  b.show();
  const int32_t before = zu::textLength(ed);
  b.turn("\x1b" "BD");
  if (before - zu::textLength(ed) != 500000) std::abort();
}

void UndoBlockDelete500k(benchmark::State& state) {
  Bench b(2000000);
  blockDeleteSetUp(b);
  const int32_t after = zu::textLength(b.f.ed);
  for (auto _ : state) {
    state.SetIterationTime(b.undo());
    if (zu::textLength(b.f.ed) != after + 500000) state.SkipWithError("not undone");
    b.redo();
  }
}

void RedoBlockDelete500k(benchmark::State& state) {
  Bench b(2000000);
  blockDeleteSetUp(b);
  const int32_t after = zu::textLength(b.f.ed);
  for (auto _ : state) {
    b.undo();
    state.SetIterationTime(b.redo());
    if (zu::textLength(b.f.ed) != after) state.SkipWithError("not redone");
  }
}

// 10,000 characters of prose typed key by key (with word wrap, so lines
// break as they would): the history's bytes, reported as a counter.
void HistoryOfTenThousandTypedCharacters(benchmark::State& state) {
  static const char kProse[] =
      "The editor keeps every step a user takes, so that a slip can be taken back word by word. ";
  size_t bytes = 0;
  size_t steps = 0;
  for (auto _ : state) {
    Bench b;
    b.f.setText("");
    b.f.ed.active.settings.wordWrap = 1;
    b.show();
    for (int i = 0; i < 10000; ++i) {
      const char c = kProse[static_cast<size_t>(i) % (sizeof kProse - 1)];
      b.f.host.pushKey(zu::scan::forAscii(static_cast<uint8_t>(c)), static_cast<uint8_t>(c));
      zu::mainLoopTurn(b.f.ed);
    }
    bytes = zu::historyMemory(b.f.ed.undo.active);
    steps = b.f.ed.undo.active.steps.size();
  }
  state.counters["history_bytes"] = static_cast<double>(bytes);
  state.counters["steps"] = static_cast<double>(steps);
}

BENCHMARK(UndoReplaceAllTenThousand)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RedoReplaceAllTenThousand)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(UndoBlockDelete500k)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RedoBlockDelete500k)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HistoryOfTenThousandTypedCharacters)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
