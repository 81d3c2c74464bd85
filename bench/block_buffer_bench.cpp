// CPU cost of the block commands as one main-loop turn each (Escape and the
// two letters, the command, the closing screen update): Block Copy and Block
// Insert of 500,000 bytes, and Fill and Justify of a text area full of
// paragraphs. Each timed turn is followed by untimed work that puts the state
// back, so every iteration measures the same situation.
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>

#include "state/editor.h"
#include "platform/bios_keys.h"
#include "input/keys.h"
#include "source_text.h"
#include "support/editor_fixture.h"
#include "editing/cursor.h"
#include "text/gap_buffer.h"
#include "text/text_change.h"
#include "text/undo.h"
#include "startup/main_loop.h"

namespace {

using zu::test::EditorFixture;

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using bench_text::sourceText;

// Paragraphs of prose in lines of 60 to 120 characters, a blank line after
// every eight lines: about `bytes` bytes. With `accented`, a quarter of the
// words hold an accented letter (UTF-8 text).
std::string proseText(int32_t bytes, bool accented = false) {
  static const char* const kPlain[] = {"the", "editor", "moves", "words", "across", "gap,", "and", "every",
                                       "line", "ends", "at", "margin.", "Paragraphs", "keep", "their", "indent;",
                                       "blanks", "spread", "between", "them", "evenly!", "Why?", "because", "it"};
  static const char* const kAccented[] = {"the", "\xC3\xA9" "diteur", "moves", "words", "across", "gap,", "and",
                                          "\xC3\xA8very", "line", "ends", "\xC3\xA0", "margin.", "Paragraphs",
                                          "keep", "th\xC3\xA9ir", "indent;", "blanks", "spr\xC3\xA9" "ad",
                                          "between", "them", "evenly!", "Why?", "b\xC3\xA9" "cause", "it"};
  const char* const* kWords = accented ? kAccented : kPlain;
  const int kWordCount = 24;
  std::string s;
  s.reserve(static_cast<size_t>(bytes) + 200);
  unsigned seed = 12345;
  int line = 0;
  while (static_cast<int32_t>(s.size()) < bytes) {
    seed = seed * 1103515245u + 12345u;
    const size_t width = 60 + (seed >> 16) % 61;
    const size_t start = s.size();
    while (s.size() - start < width) {
      seed = seed * 1103515245u + 12345u;
      if (s.size() != start) s += ' ';
      s += kWords[(seed >> 16) % kWordCount];
    }
    s += "\r\n";
    if (++line % 8 == 0) s += "\r\n";
  }
  return s;
}

struct Bench {
  EditorFixture f;

  explicit Bench(int32_t available) : f(available) {}

  void menuKeys(char a, char b) {
    f.host.pushKey(zu::scan::Esc, 0x1B, 0);
    f.host.pushKey(zu::scan::forAscii(static_cast<uint8_t>(a)), static_cast<uint8_t>(a), 0);
    f.host.pushKey(zu::scan::forAscii(static_cast<uint8_t>(b)), static_cast<uint8_t>(b), 0);
  }
  // One main-loop turn running the menu command; its CPU time.
  double timed(char a, char b) {
    menuKeys(a, b);
    const double t0 = cpuSeconds();
    zu::mainLoopTurn(f.ed);
    return cpuSeconds() - t0;
  }
  void untimed(char a, char b) {
    menuKeys(a, b);
    zu::mainLoopTurn(f.ed);
  }

  // Cursor on the first line that starts `offset` bytes or more into the text.
  void cursorAt(int32_t offset) {
    zu::Editor& ed = f.ed;
    zu::toTextStart(ed);
    while (zu::cursorOffset(ed) - 1 < offset) {
      if (zu::moveLineForward(ed, 1)) break;
      ++ed.active.lineNumber;
    }
    ed.active.cursorRow = 10;
    zu::computeColumn(ed);
  }
};

// 960,000 bytes of text in a memory block large enough that a 500,000-byte
// block fits beside it (the terminal host's text area holds about 976,000
// bytes in all: a block that large leaves under 476,000 for the text).
constexpr int32_t kLargeMemory = 2000000;
constexpr int32_t kBlockBytes = 500000;

void BlockCopy500k(benchmark::State& state) {
  Bench b(kLargeMemory);
  b.f.setText(sourceText(960000));
  b.cursorAt(700000);
  const int32_t cursor = zu::cursorOffset(b.f.ed);
  for (auto _ : state) {
    b.f.ed.active.markerOffset = cursor - kBlockBytes;
    state.SetIterationTime(b.timed('B', 'C'));
    // Back to a one-byte block, so that the next Copy grows it again.
    b.f.ed.active.markerOffset = cursor - 1;
    b.untimed('B', 'C');
  }
}

void BlockInsert500k(benchmark::State& state) {
  Bench b(kLargeMemory);
  b.f.setText(sourceText(960000));
  b.cursorAt(700000);
  b.f.ed.active.markerOffset = zu::cursorOffset(b.f.ed) - kBlockBytes;
  b.untimed('B', 'C');
  b.cursorAt(300000);
  for (auto _ : state) {
    state.SetIterationTime(b.timed('B', 'I'));
    // The inserted copy lies after the cursor: take it out again (one
    // window, so its line ends concern nobody).
    // The undo history starts afresh: the bench's own removals are not to
    // fill it up to its bound, where every step would drop an old one.
    zu::Editor& ed = b.f.ed;
    zu::noteRemovedBytes(ed, ed.memory.data() + ed.text.gapEnd.at, kBlockBytes);
    ed.text.gapEnd += kBlockBytes;
    zu::applyTextChange(ed, {.at = zu::cursorOffset(ed), .removed = kBlockBytes});
    zu::endUndoStep(ed);
    zu::startNewHistory(ed);
  }
}

// The whole text area of paragraphs, marker at the start, cursor at the end;
// with the argument 1 as UTF-8 text with accented words.
void fillWhole(benchmark::State& state, char letter) {
  Bench b(1000000);
  b.f.ed.utf8 = state.range(0) != 0;
  const std::string prose = proseText(900000, b.f.ed.utf8);
  for (auto _ : state) {
    state.PauseTiming();
    b.f.setText(prose);
    b.f.ed.active.markerOffset = 1;
    zu::toTextEnd(b.f.ed);
    state.ResumeTiming();
    state.SetIterationTime(b.timed('B', letter));
  }
  state.counters["bytes"] = static_cast<double>(prose.size());
}

void FillTextArea(benchmark::State& state) { fillWhole(state, 'F'); }
void JustifyTextArea(benchmark::State& state) { fillWhole(state, 'J'); }

BENCHMARK(BlockCopy500k)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BlockInsert500k)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FillTextArea)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(JustifyTextArea)->ArgName("utf8")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
