// CPU cost of one main-loop turn, screen update included, for the keys a user
// holds down most, on a text area filled with ordinary source lines. Each
// timed turn is followed by an untimed one that puts the state back, so every
// iteration measures the same situation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/bios_keys.h"
#include "screen/render.h"
#include "input/keys.h"
#include "files/journal.h"
#include "files/temp_dir.h"
#include "support/editor_fixture.h"
#include "text/text_change.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "startup/main_loop.h"

namespace {

using zu::test::EditorFixture;
using Clock = std::chrono::steady_clock;

// About 940,000 bytes of source-like lines: the default text area nearly full.
// With `accented`, every line holds a non-ASCII character (UTF-8 text): the
// same lines, each a byte longer, so both texts put the same line under the
// cursor.
std::string sourceText(int32_t bytes, bool accented) {
  const std::string e = accented ? "\xC3\xA9" : "e";
  std::string s;
  s.reserve(static_cast<size_t>(bytes) + 100);
  for (int i = 0; static_cast<int32_t>(s.size()) - (accented ? i : 0) < bytes; ++i) {
    switch (i % 4) {
      case 0: s += "static int valu" + e + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ");\r\n"; break;
      case 1: s += "\tif (valu" + e + std::to_string(i) + " > limit) {\r\n"; break;
      case 2: s += "\t\treport(\"valu" + e + " out of range\", value" + std::to_string(i) + ");\r\n"; break;
      default: s += "\t} // " + e + "\r\n"; break;
    }
  }
  return s;
}

struct Bench {
  EditorFixture f;
  int32_t lines = 0;

  // utf8: UTF-8 text with an accented letter in every line; else ASCII.
  explicit Bench(bool utf8) {
    f.ed.utf8 = utf8;
    std::string text = sourceText(940000, utf8);
    for (char c : text) lines += c == '\n';
    f.setText(text);
    toMiddle(5);
  }

  // Cursor to the start of the middle line, on window row `row`.
  void toMiddle(int row) {
    zu::Editor& ed = f.ed;
    zu::toTextStart(ed);
    for (int32_t i = 1; i < lines / 2; ++i) {
      zu::moveLineForward(ed, 1);
      ++ed.active.lineNumber;
    }
    ed.active.cursorRow = row;
    zu::computeColumn(ed);
    zu::requestRedraw(ed, zu::Redraw::Window);
    zu::screenUpdate(ed);
  }

  void key(uint8_t scan, uint8_t ascii = 0, uint8_t shift = 0) {
    f.host.pushKey(scan, ascii, shift);
    zu::mainLoopTurn(f.ed);
  }

  // One timed turn.
  double timed(uint8_t scan, uint8_t ascii = 0) {
    f.host.pushKey(scan, ascii, 0);
    auto t0 = Clock::now();
    zu::mainLoopTurn(f.ed);
    auto t1 = Clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
  }
};

void TypeCharacterMidLine(benchmark::State& state) {
  Bench b(state.range(0) != 0);
  for (int i = 0; i < 20; ++i) b.key(zu::scan::Right);
  for (auto _ : state) {
    state.SetIterationTime(b.timed(zu::scan::forAscii('x'), 'x'));
    b.key(zu::scan::Backspace, 0x08);
  }
}

// The same with the recovery journal on, written by a thread as in the
// terminal host: the key path only appends the change in memory and hands
// it over at the key wait.
void TypeCharacterMidLineJournal(benchmark::State& state) {
  Bench b(false);
  zu::test::TempDir dir;
  b.f.host.journals = true;
  b.f.host.useJournalThread();
  b.f.host.idleEveryKey = false;  // keys waiting, as in a burst: handed over every 250 ms
  zu::installJournalHandOver(b.f.ed);
  b.f.ed.journals.active.path = dir / ".bench.zu-journal";
  for (int i = 0; i < 20; ++i) b.key(zu::scan::Right);
  b.key(zu::scan::forAscii('x'), 'x');  // the first change takes the full copy
  b.key(zu::scan::Backspace, 0x08);
  for (auto _ : state) {
    state.SetIterationTime(b.timed(zu::scan::forAscii('x'), 'x'));
    b.key(zu::scan::Backspace, 0x08);
  }
}

void DownInsideWindow(benchmark::State& state) {
  Bench b(state.range(0) != 0);
  for (auto _ : state) {
    state.SetIterationTime(b.timed(zu::scan::Down));
    b.key(zu::scan::Up);
  }
}

void DownScrollingOneRow(benchmark::State& state) {
  Bench b(state.range(0) != 0);
  b.toMiddle(20);  // the lowest row the cursor's line may take
  for (auto _ : state) {
    if (b.f.ed.active.lineNumber > b.lines - 50) {
      b.toMiddle(20);
      b.key(zu::scan::Up);
      b.key(zu::scan::Down);
    }
    state.SetIterationTime(b.timed(zu::scan::Down));
  }
}

void PageDown(benchmark::State& state) {
  Bench b(state.range(0) != 0);
  for (auto _ : state) {
    if (b.f.ed.active.lineNumber > b.lines - 50) b.toMiddle(5);
    state.SetIterationTime(b.timed(zu::scan::PgDn));
  }
}

void EndOfTextFromStart(benchmark::State& state) {
  Bench b(state.range(0) != 0);
  b.key(zu::scan::Home);
  for (auto _ : state) {
    state.SetIterationTime(b.timed(zu::scan::End));
    b.key(zu::scan::Home);
  }
}

BENCHMARK(TypeCharacterMidLine)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeCharacterMidLineJournal)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DownInsideWindow)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DownScrollingOneRow)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PageDown)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(EndOfTextFromStart)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
