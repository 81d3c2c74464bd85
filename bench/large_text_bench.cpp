// Large texts: a generated LF source text of 100 MB and of 1 GiB (argument:
// the size in MiB) in a scratch directory. The real binary in a
// pseudo-terminal for start-up to the first screen and the peak memory after
// it, against `cat file > /dev/null`; through the scripted host, the CPU of
// the keys near the cursor, of the moves across the text, of a failed
// search, of Replace All of 1,000,000 occurrences, of the first change (the
// journal's copy of the text), and Update against `cp`.
// Run them one at a time (--benchmark_filter): each holds its text in memory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "e2e/pty_session.h"
#include "files/journal.h"
#include "files/load.h"
#include "files/save.h"
#include "files/temp_dir.h"
#include "platform/bios_keys.h"
#include "screen/render.h"
#include "text/text_change.h"
#include "startup/main_loop.h"
#include "support/editor_fixture.h"
#include "text/gap_buffer.h"

extern char** environ;

namespace {

using zu::e2e::PtySession;
using zu::e2e::SessionOptions;
using zu::test::EditorFixture;
using zu::test::TempDir;
using Clock = std::chrono::steady_clock;

// The four kinds of source line, about 43 bytes a line on average.
void appendLine(std::string& s, int64_t i) {
  switch (i % 4) {
    case 0: s += "static int value" + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ");\n"; break;
    case 1: s += "\tif (value" + std::to_string(i) + " > limit) {\n"; break;
    case 2: s += "\t\treport(\"value out of range\", value" + std::to_string(i) + ");\n"; break;
    default: s += "\t}\n"; break;
  }
}

TempDir& scratch() {
  static TempDir dir;
  return dir;
}

// The LF source text of `mib` MiB, written once per run in pieces.
const std::string& sourceFile(int64_t mib) {
  static std::map<int64_t, std::string> made;
  std::string& name = made[mib];
  if (name.empty()) {
    name = scratch().path() + "/source-" + std::to_string(mib) + ".c";
    std::ofstream out(name, std::ios::binary);
    const int64_t size = mib << 20;
    std::string piece;
    int64_t written = 0;
    for (int64_t i = 0; written < size; ++i) {
      appendLine(piece, i);
      if (piece.size() >= (1 << 20) || written + static_cast<int64_t>(piece.size()) >= size) {
        if (written + static_cast<int64_t>(piece.size()) > size) piece.resize(static_cast<size_t>(size - written));
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        written += static_cast<int64_t>(piece.size());
        piece.clear();
      }
    }
  }
  return name;
}

// A file of 1,000,000 lines, each with one "limit" (26 MB).
const std::string& replaceFile() {
  static std::string name;
  if (name.empty()) {
    name = scratch().path() + "/limits.c";
    std::ofstream out(name, std::ios::binary);
    for (int i = 0; i < 1000000; ++i) out << "\tif (value" << i << " > limit) {\n";
  }
  return name;
}

double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double runProgram(const char* const* argv, bool toNull) {
  auto t0 = Clock::now();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (toNull) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The peak resident memory of a process so far (VmHWM), in bytes.
int64_t peakResident(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  }
  return -1;
}

int64_t fileSize(const std::string& name) {
  std::ifstream f(name, std::ios::binary | std::ios::ate);
  return static_cast<int64_t>(f.tellg());
}

// Start-up to the first full screen, wall clock, warm cache: the time. The
// rest of a large file comes in while the screen is up: End, pressed at
// once, answers when the whole text is in (wholeMs); the counters give the
// peak memory then against the text's size in memory (a CR for every LF).
void StartToFirstScreen(benchmark::State& state) {
  const std::string& file = sourceFile(state.range(0));
  const char* warm[] = {"cat", file.c_str(), nullptr};
  runProgram(warm, true);
  int64_t lines = 0;
  {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) ++lines;
  }
  const double textBytes = static_cast<double>(fileSize(file) + lines);
  for (auto _ : state) {
    auto t0 = Clock::now();
    SessionOptions o;
    o.args = {file};
    PtySession s(o);
    const bool shown = s.waitUntil(
        [&] { return s.row(2).find("FREE=") != std::string::npos && s.row(3).rfind("static int value0", 0) == 0; },
        120000);
    auto t1 = Clock::now();
    if (!shown) {
      state.SkipWithError("no first screen");
      return;
    }
    s.send("\x1b[F");
    const bool whole = s.waitUntil([&] { return s.row(2).find("LINE=1 ") == std::string::npos; }, 120000);
    auto t2 = Clock::now();
    if (!whole) {
      state.SkipWithError("End did not answer");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.counters["wholeMs"] = std::chrono::duration<double, std::milli>(t2 - t0).count();
    const int64_t peak = peakResident(s.pid());
    state.counters["peakMiB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peakPerText"] = static_cast<double>(peak) / textBytes;
    s.send("\x1b[19~FQ");
    s.waitExit(60000);
  }
}

// The floor: cat file > /dev/null.
void CatFloor(benchmark::State& state) {
  const std::string& file = sourceFile(state.range(0));
  const char* argv[] = {"cat", file.c_str(), nullptr};
  runProgram(argv, true);
  for (auto _ : state) state.SetIterationTime(runProgram(argv, true));
}

// An editor on the scripted host with the file loaded at the start.
struct Loaded {
  EditorFixture f;
  int32_t lines = 0;

  explicit Loaded(const std::string& file) {
    f.host.machineBytes = int64_t{1} << 36;  // the scripted host's usual gigabyte is too little here
    f.host.directory = std::filesystem::path(file).parent_path().string();
    const std::string name = std::filesystem::path(file).filename().string();
    name.copy(f.ed.active.name.data(), name.size());
    zu::loadFile(f.ed, zu::LoadMode::Startup);
    f.host.finishBackgroundWork();  // the rest of a large file, read while its first screen is up
    lines = f.ed.text.lineEnds + 1;
    zu::requestRedraw(f.ed, zu::Redraw::Window);
    zu::screenUpdate(f.ed);
  }

  void keys(std::string_view typed) {
    for (char c : typed) {
      const auto b = static_cast<uint8_t>(c);
      f.host.pushKey(b == 0x1B ? zu::scan::Esc : b == '\r' ? zu::scan::Enter : zu::scan::forAscii(b), b);
    }
  }
  // One main-loop turn for the keys pushed; its CPU time.
  double turn() {
    const double t0 = cpuNow();
    zu::mainLoopTurn(f.ed);
    return cpuNow() - t0;
  }
  double key(uint8_t scan, uint8_t ascii = 0) {
    f.host.pushKey(scan, ascii, 0);
    return turn();
  }
  void jump(int32_t line) {
    keys("\x1bJL" + std::to_string(line) + "\r");
    turn();
  }
};

// The texts kept loaded between benchmarks: one at a time.
std::map<int64_t, std::unique_ptr<Loaded>>& texts() {
  static std::map<int64_t, std::unique_ptr<Loaded>> held;
  return held;
}

std::unique_ptr<Loaded>& loadedText(int64_t mib) {
  if (!texts()[mib]) {
    texts().clear();
    texts()[mib] = std::make_unique<Loaded>(sourceFile(mib));
  }
  return texts()[mib];
}

// The load alone, through the scripted host: loadFile at the start and the
// rest of the file read in, wall clock.
void LoadInProcess(benchmark::State& state) {
  const std::string& file = sourceFile(state.range(0));
  const char* warm[] = {"cat", file.c_str(), nullptr};
  runProgram(warm, true);
  texts().clear();
  for (auto _ : state) {
    auto t0 = Clock::now();
    Loaded l(file);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

// The keys near the cursor, in the middle of the text: 0 PgDn, 1 Down,
// 2 typing a character (Backspace untimed), 3 Jump to a line 10 below.
void NearTheCursor(benchmark::State& state) {
  Loaded& l = *loadedText(state.range(0));
  l.jump(l.lines / 2);
  const int64_t action = state.range(1);
  for (auto _ : state) {
    if (l.f.ed.active.lineNumber > l.lines / 2 + 100000) l.jump(l.lines / 2);
    switch (action) {
      case 0: state.SetIterationTime(l.key(zu::scan::PgDn)); break;
      case 1: state.SetIterationTime(l.key(zu::scan::Down)); break;
      case 2:
        state.SetIterationTime(l.key(zu::scan::forAscii('x'), 'x'));
        l.key(zu::scan::Backspace, 0x08);
        break;
      default: {
        l.keys("\x1bJL" + std::to_string(l.f.ed.active.lineNumber + 10) + "\r");
        state.SetIterationTime(l.turn());
      }
    }
  }
}

// The first change of a clean text and the key after it: in a key wait
// between them the journal takes its copy of the whole text. Wall clock,
// the journal's writer at work beside them; the journal is then ended, so
// that the next change is a first one again.
void FirstChange(benchmark::State& state) {
  Loaded& l = *loadedText(state.range(0));
  l.jump(l.lines / 2);
  l.f.host.journals = true;
  l.f.host.useJournalThread();
  zu::installJournalHandOver(l.f.ed);
  l.f.ed.journals.active.path = scratch().path() + "/.first-change.zu-journal";
  for (auto _ : state) {
    const auto t0 = Clock::now();
    l.key(zu::scan::forAscii('x'), 'x');
    l.key(zu::scan::Backspace, 0x08);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    zu::dropJournal(l.f.ed);
  }
  l.f.host.setIdleHandler(nullptr);
  l.f.ed.journals.active.path.clear();
}

// The moves across the text: 0 End from the start, 1 Home from the end,
// 2 Jump from the first line to the last but ten.
void AcrossTheText(benchmark::State& state) {
  Loaded& l = *loadedText(state.range(0));
  const int64_t action = state.range(1);
  for (auto _ : state) {
    state.PauseTiming();
    if (action == 1) {
      l.key(zu::scan::End);
    } else {
      l.key(zu::scan::Home);
    }
    state.ResumeTiming();
    if (action == 2) {
      l.keys("\x1bJL" + std::to_string(l.lines - 10) + "\r");
      state.SetIterationTime(l.turn());
    } else {
      state.SetIterationTime(l.key(action == 0 ? zu::scan::End : zu::scan::Home));
    }
  }
}

// A search that finds nothing, from the start over the whole text.
void FailedSearch(benchmark::State& state) {
  Loaded& l = *loadedText(state.range(0));
  l.key(zu::scan::Home);
  for (auto _ : state) {
    l.keys("\x1bSnowhere in it\rFQ");
    state.SetIterationTime(l.turn());
    if (l.f.host.keysLeft() != 0 || l.f.ed.active.lineNumber != 1) state.SkipWithError("the search did not run");
  }
}

// One line of 10 MB, as a minified file, with the cursor in its middle:
// 0 typing a character (Backspace untimed), 1 Left, 2 Right.
const std::string& longLineFile() {
  static std::string name;
  if (name.empty()) {
    name = scratch().path() + "/minified.js";
    std::ofstream out(name, std::ios::binary);
    for (int i = 0; i < 500000; ++i) out << "var a" << i % 10000 << "=f(b,c);";
    out << "\n";
  }
  return name;
}

void OnALongLine(benchmark::State& state) {
  Loaded l(longLineFile());
  l.keys("\x1bS=f(b,c);var a5000=\rFQ");  // to about the middle of the line
  l.turn();
  const int64_t action = state.range(0);
  for (auto _ : state) {
    switch (action) {
      case 0:
        state.SetIterationTime(l.key(zu::scan::forAscii('x'), 'x'));
        l.key(zu::scan::Backspace, 0x08);
        break;
      case 1:
        state.SetIterationTime(l.key(zu::scan::Left));
        l.key(zu::scan::Right);
        break;
      default:
        state.SetIterationTime(l.key(zu::scan::Right));
        l.key(zu::scan::Left);
    }
  }
}

// Replace All of the 1,000,000 "limit" by "bound" and back.
void ReplaceAll(benchmark::State& state) {
  Loaded l(replaceFile());
  bool forth = true;
  for (auto _ : state) {
    l.key(zu::scan::Home);
    l.keys(forth ? "\x1bRlimit\rbound\rA" : "\x1bRbound\rlimit\rA");
    state.SetIterationTime(l.turn());
    if (l.f.host.keysLeft() != 0) state.SkipWithError("the replacement did not run");
    forth = !forth;
  }
}

// Update of the unchanged text, wall clock, against cp of the same file.
void Update(benchmark::State& state) {
  Loaded& l = *loadedText(state.range(0));
  for (auto _ : state) {
    l.f.ed.active.modified = true;
    auto t0 = Clock::now();
    zu::saveFile(l.f.ed, zu::SaveMode::Update);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

void CopyFloor(benchmark::State& state) {
  const std::string& file = sourceFile(state.range(0));
  const std::string copy = file + ".copy";
  const char* argv[] = {"cp", file.c_str(), copy.c_str(), nullptr};
  for (auto _ : state) state.SetIterationTime(runProgram(argv, false));
  std::remove(copy.c_str());
}

BENCHMARK(StartToFirstScreen)->Arg(100)->Arg(1024)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadInProcess)->Arg(100)->Arg(1024)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CatFloor)->Arg(100)->Arg(1024)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NearTheCursor)
    ->ArgsProduct({{100, 1024}, {0, 1, 2, 3}})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(AcrossTheText)->ArgsProduct({{100, 1024}, {0, 1, 2}})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FailedSearch)->Arg(100)->Arg(1024)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OnALongLine)->Arg(0)->Arg(1)->Arg(2)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstChange)->Arg(100)->Arg(1024)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceAll)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Update)->Arg(100)->Arg(1024)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CopyFloor)->Arg(100)->Arg(1024)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
