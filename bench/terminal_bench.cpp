// The real zu binary in an 80 x 25 pseudo-terminal: bytes sent to the
// terminal for the keys a user holds down most, and whole-process times of
// start-up to the first full screen and of a start ended with File Quit,
// against `cat file > /dev/null` as the floor.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "e2e/pty_session.h"

extern char** environ;

namespace {

using zu::e2e::PtySession;
using zu::e2e::SessionOptions;
using Clock = std::chrono::steady_clock;

// Source lines; with utf8 each ends in a comment with an accented letter.
std::string sourceText(size_t bytes, bool utf8 = false) {
  std::string s;
  const char* end = utf8 ? " // caf\xC3\xA9\r\n" : "\r\n";
  for (int i = 0; s.size() < bytes; ++i) {
    switch (i % 4) {
      case 0: s += "static int value" + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ");" + end; break;
      case 1: s += "\tif (value" + std::to_string(i) + " > limit) {\r\n"; break;
      case 2: s += "\t\treport(\"value out of range\", value" + std::to_string(i) + ");\r\n"; break;
      default: s += "\t}\r\n"; break;
    }
  }
  s.resize(bytes);
  return s;
}

const std::string& fileOf(size_t bytes, bool utf8 = false) {
  static std::string dir = zu::e2e::makeTempDir();
  static std::string small, large, largeUtf8;
  std::string& name = bytes < 100000 ? small : utf8 ? largeUtf8 : large;
  if (name.empty()) {
    name = dir + (bytes < 100000 ? "/small.c" : utf8 ? "/large-utf8.c" : "/large.c");
    std::ofstream(name, std::ios::binary) << sourceText(bytes, utf8);
  }
  return name;
}

constexpr size_t kFull = 960000;  // the default text area, nearly full
constexpr size_t kSmall = 8000;

SessionOptions optionsFor(const std::string& file) {
  SessionOptions o;
  o.args = {file};
  return o;
}

bool firstScreenShown(PtySession& s) {
  return s.waitUntil([&] { return s.row(2).find("FREE=") != std::string::npos && s.row(3).rfind("static int value0", 0) == 0; });
}

// Bytes the editor sends in answer to one key, once the screen is quiet.
size_t bytesFor(PtySession& s, std::string_view key) {
  s.drain(150);
  size_t before = s.output().size();
  s.send(key);
  s.drain(150);
  return s.output().size() - before;
}

// Argument 1: UTF-8 text, an accented letter in every line, and the typed
// character an e acute (two bytes of its own).
void TerminalBytesPerKey(benchmark::State& state) {
  const bool utf8 = state.range(0) != 0;
  for (auto _ : state) {
    PtySession s(optionsFor(fileOf(kFull, utf8)));
    if (!firstScreenShown(s)) {
      state.SkipWithError("no first screen");
      return;
    }
    for (int i = 0; i < 12; ++i) s.send("\x1b[C");  // into the middle of line 1
    state.counters["type_char_mid_line"] = static_cast<double>(bytesFor(s, utf8 ? "\xC3\xA9" : "x"));
    state.counters["down_inside_window"] = static_cast<double>(bytesFor(s, "\x1b[B"));
    for (int i = 0; i < 19; ++i) bytesFor(s, "\x1b[B");  // down to the lowest cursor row
    state.counters["down_scrolling_one_row"] = static_cast<double>(bytesFor(s, "\x1b[B"));
    state.counters["page_down"] = static_cast<double>(bytesFor(s, "\x1b[6~"));
    state.counters["end_of_text"] = static_cast<double>(bytesFor(s, "\x1b[F"));
    s.send("\x1b[19~FQY");  // F8, File, Quit, Yes (the x made it modified)
    s.waitExit();
  }
}

// Two windows, each on a file buffer of about 480,000 bytes: the bytes sent
// for typing and Down in the upper window, and for Window Other-window.
void TwoWindowsBytesPerKey(benchmark::State& state) {
  static std::string dir = zu::e2e::makeTempDir();
  std::ofstream(dir + "/first.c", std::ios::binary) << sourceText(kFull / 2);
  std::ofstream(dir + "/second.c", std::ios::binary) << sourceText(kFull / 2 - 1000);
  for (auto _ : state) {
    SessionOptions o = optionsFor("first.c");
    o.directory = dir;
    PtySession s(o);
    if (!firstScreenShown(s)) {
      state.SkipWithError("no first screen");
      return;
    }
    s.send("\x1b[19~FOsecond.c\r");  // F8, File, Other
    s.send("\x1b[19~W2");             // F8, Window, 2-windows
    if (!s.waitUntil([&] { return s.row(13).rfind("-----", 0) == 0 && s.row(14).rfind("static int value0", 0) == 0; })) {
      state.SkipWithError("no two windows");
      return;
    }
    for (int i = 0; i < 12; ++i) s.send("\x1b[C");
    state.counters["type_char_mid_line"] = static_cast<double>(bytesFor(s, "x"));
    state.counters["down_inside_window"] = static_cast<double>(bytesFor(s, "\x1b[B"));
    for (int i = 0; i < 7; ++i) bytesFor(s, "\x1b[B");  // down to the lowest cursor row of the upper window
    state.counters["down_scrolling_one_row"] = static_cast<double>(bytesFor(s, "\x1b[B"));
    state.counters["window_other"] = static_cast<double>(bytesFor(s, "\x1b[19~WO"));
    state.counters["file_other"] = static_cast<double>(bytesFor(s, "\x1b[19~FO"));
    s.send("\x1b[19~FQY\x1b[19~FQ");  // the modified one, then the other
    s.waitExit();
  }
}

// Start-up to the first full screen, wall clock, for a file of the given size.
void StartToFirstScreen(benchmark::State& state) {
  const std::string& file = fileOf(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto t0 = Clock::now();
    PtySession s(optionsFor(file));
    bool shown = firstScreenShown(s);
    auto t1 = Clock::now();
    if (!shown) {
      state.SkipWithError("no first screen");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    s.send("\x1b[19~FQ");
    s.waitExit();
  }
}

// The whole process: started on the file, ended with File Quit.
void StartAndQuit(benchmark::State& state) {
  const std::string& file = fileOf(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto t0 = Clock::now();
    PtySession s(optionsFor(file));
    s.send("\x1b[19~FQ");  // typed ahead: read as soon as the editor waits for keys
    s.waitExit();
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}

// The floor: cat file > /dev/null.
void CatFloor(benchmark::State& state) {
  const std::string& file = fileOf(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto t0 = Clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"cat", file.c_str(), nullptr};
    pid_t pid = 0;
    posix_spawnp(&pid, "cat", &actions, nullptr, const_cast<char**>(argv), environ);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}

BENCHMARK(TerminalBytesPerKey)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoWindowsBytesPerKey)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstScreen)->Arg(kSmall)->Arg(kFull)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartAndQuit)->Arg(kSmall)->Arg(kFull)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CatFloor)->Arg(kSmall)->Arg(kFull)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
