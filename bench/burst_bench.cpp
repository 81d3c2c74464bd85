// CPU cost of one key of a burst (typing, Backspace, Left, Right), screen
// update included, with the cursor in the middle of a line of 10 or of
// 100,000 characters: a key should cost the same on both. Words with a tab
// now and then, UTF-8 letters in the UTF-8 variant.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editing/cursor.h"
#include "platform/bios_keys.h"
#include "screen/render.h"
#include "startup/main_loop.h"
#include "support/editor_fixture.h"
#include "text/gap_buffer.h"
#include "text/text_change.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string longLine(int32_t chars, bool utf8) {
  const std::string words[] = {"alpha", "beta", utf8 ? "g\xC3\xA4mma" : "gamma", "delta\t", "epsilon"};
  std::string s;
  int32_t n = 0;
  for (int i = 0; n < chars; ++i) {
    const std::string& w = words[i % 5];
    s += w;
    s += ' ';
    n += static_cast<int32_t>(w.size()) + 1 - (utf8 && i % 5 == 2 ? 1 : 0);
  }
  return s;
}

struct LineBench {
  zu::test::EditorFixture f;

  LineBench(int32_t chars, bool utf8) {
    f.ed.utf8 = utf8;
    f.setText("line above\r\n" + longLine(chars, utf8) + "\r\nline below\r\n");
    zu::Editor& ed = f.ed;
    zu::moveLineForward(ed, 1);
    ++ed.active.lineNumber;
    ed.active.cursorRow = 1;
    // To the middle of the line, a character at a time.
    for (int32_t i = 0; i < chars / 2; ++i) zu::moveRight(ed);
    zu::computeColumn(ed);
    zu::requestRedraw(ed, zu::Redraw::Window);
    zu::screenUpdate(ed);
  }

  void key(uint8_t scan, uint8_t ascii = 0) {
    f.host.pushKey(scan, ascii, 0);
    zu::mainLoopTurn(f.ed);
  }
  double timed(uint8_t scan, uint8_t ascii = 0) {
    f.host.pushKey(scan, ascii, 0);
    auto t0 = Clock::now();
    zu::mainLoopTurn(f.ed);
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

// Each timed key is followed by an untimed one that undoes it.
void TypeOnLine(benchmark::State& state) {
  LineBench b(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    state.SetIterationTime(b.timed(zu::scan::forAscii('x'), 'x'));
    b.key(zu::scan::Backspace, 0x08);
  }
}

void BackspaceOnLine(benchmark::State& state) {
  LineBench b(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    b.key(zu::scan::forAscii('x'), 'x');
    state.SetIterationTime(b.timed(zu::scan::Backspace, 0x08));
  }
}

void LeftOnLine(benchmark::State& state) {
  LineBench b(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    state.SetIterationTime(b.timed(zu::scan::Left));
    b.key(zu::scan::Right);
  }
}

void RightOnLine(benchmark::State& state) {
  LineBench b(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    state.SetIterationTime(b.timed(zu::scan::Right));
    b.key(zu::scan::Left);
  }
}

void lineArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"chars", "utf8"});
  for (int64_t chars : {10, 100000}) {
    for (int64_t utf8 : {0, 1}) b->Args({chars, utf8});
  }
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(TypeOnLine)->Apply(lineArgs);
BENCHMARK(BackspaceOnLine)->Apply(lineArgs);
BENCHMARK(LeftOnLine)->Apply(lineArgs);
BENCHMARK(RightOnLine)->Apply(lineArgs);

}  // namespace
