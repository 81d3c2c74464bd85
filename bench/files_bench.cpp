// CPU cost of loading and of saving a file that fills the text area (about
// 976,000 bytes of ordinary source lines in DOS form) through the scripted
// host, with plain read(2) and write(2) of the same bytes as the floor; and
// the same for a 950,000-byte Unix-form file, whose every LF is translated
// to CR LF on the way in and back on the way out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/dos_files.h"
#include "files/load.h"
#include "files/save.h"
#include "files/temp_dir.h"
#include "support/editor_fixture.h"
#include "text/gap_buffer.h"

namespace {

using zu::test::EditorFixture;
using zu::test::TempDir;

constexpr size_t kFileBytes = 976000;

std::string sourceFile() {
  std::string s;
  s.reserve(kFileBytes + 100);
  for (int i = 0; s.size() < kFileBytes; ++i) {
    switch (i % 4) {
      case 0: s += "static int value" + std::to_string(i) + " = compute(buffer, " + std::to_string(i % 97) + ");\r\n"; break;
      case 1: s += "\tif (value" + std::to_string(i) + " > limit) {\r\n"; break;
      case 2: s += "\t\treport(\"value out of range\", value" + std::to_string(i) + ");\r\n"; break;
      default: s += "\t}\r\n"; break;
    }
  }
  s.resize(kFileBytes);
  return s;
}

constexpr size_t kUnixFileBytes = 950000;

// Source lines ending in LF alone, with comments, as a C file on Linux is;
// about 19,000 lines, so that the text with its CR LF still fits.
std::string unixSourceFile() {
  std::string s;
  s.reserve(kUnixFileBytes + 100);
  for (int i = 0; s.size() < kUnixFileBytes; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: s += "static int value" + n + " = compute(buffer, " + std::to_string(i % 97) + ");  /* first pass */\n"; break;
      case 1: s += "\tif (value" + n + " > limit && value" + n + " < ceiling) {  /* out of range */\n"; break;
      case 2: s += "\t\treport(\"value out of range\", value" + n + ", limit, ceiling);\n"; break;
      default: s += "\t}  /* end of the check of value" + n + " */\n"; break;
    }
  }
  s.resize(kUnixFileBytes);
  return s;
}

size_t lineFeeds(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

struct FilesBench {
  TempDir dir;
  EditorFixture f;
  std::string content;
  size_t textBytes;  // the text as the editor holds it

  explicit FilesBench(bool unixForm = false)
      : content(unixForm ? unixSourceFile() : sourceFile()),
        textBytes(content.size() + (unixForm ? lineFeeds(content) : 0)) {
    f.host.directory = dir.path();
    dir.write("big.c", content);
  }
  void name() {
    f.ed.active.name.fill(0);
    std::string("big.c").copy(f.ed.active.name.data(), 5);
  }
  void load(benchmark::State& state) {
    name();
    if (zu::loadFile(f.ed, zu::LoadMode::Startup) != zu::kDone || zu::textLength(f.ed) != static_cast<int32_t>(textBytes)) {
      state.SkipWithError("load failed");
    }
    f.host.dosCalls.clear();
  }
};

// Bytes of the file on disc per iteration.
void countBytes(benchmark::State& state, const FilesBench& b) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.content.size()));
}

// Argument 0: the DOS file of 976,000 bytes; 1: the Unix file of 950,000.
void BM_LoadFile(benchmark::State& state) {
  FilesBench b(state.range(0) != 0);
  for (auto _ : state) b.load(state);
  countBytes(state, b);
}
BENCHMARK(BM_LoadFile)->ArgName("unix")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State& state) {
  FilesBench b(state.range(0) != 0);
  b.load(state);
  for (auto _ : state) {
    b.f.ed.active.modified = true;
    if (zu::saveFile(b.f.ed, zu::SaveMode::Update) != zu::kDone) state.SkipWithError("save failed");
    b.f.host.dosCalls.clear();
  }
  if (b.dir.read("big.c") != b.content) state.SkipWithError("saved file differs");
  countBytes(state, b);
}
BENCHMARK(BM_SaveFile)->ArgName("unix")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The editor's write loop alone, as Update runs it on the loaded text (two
// ranges, in the file's form), into a file created over the last one: the
// same steps as the write floor below. Update itself (BM_SaveFile) adds the
// new file beside, the flush to disc and the renames.
void BM_WriteText(benchmark::State& state) {
  FilesBench b(state.range(0) != 0);
  b.load(state);
  zu::Editor& ed = b.f.ed;
  const zu::GapBuffer& t = ed.text;
  const zu::TextRange ranges[] = {{t.textBase + 1, (t.gapStart - t.textBase) - 1}, {t.gapEnd, t.textEnd - t.gapEnd}};
  for (auto _ : state) {
    const int32_t handle = zu::dosCreate(ed, "copy.c", 0);
    if (zu::writePieces(ed, handle, ranges, ed.active.textForm) != zu::WriteOutcome::Complete) {
      state.SkipWithError("write failed");
    }
    zu::dosClose(ed, handle);
    b.f.host.dosCalls.clear();
  }
  if (b.dir.read("copy.c") != b.content) state.SkipWithError("written file differs");
  countBytes(state, b);
}
BENCHMARK(BM_WriteText)->ArgName("unix")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: the same file read with read(2), whole and in the loader's
// 2,048-byte pieces, into a buffer of its size.
void BM_ReadFloor(benchmark::State& state) {
  FilesBench b(state.range(0) != 0);
  const auto piece = static_cast<size_t>(state.range(1));
  std::vector<char> buffer(kFileBytes + 4096);
  const std::string path = b.dir / "big.c";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    size_t at = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data() + at, piece)) > 0;) at += static_cast<size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(at);
  }
  countBytes(state, b);
}
BENCHMARK(BM_ReadFloor)
    ->ArgNames({"unix", "piece"})
    ->Args({0, 2048})
    ->Args({0, static_cast<int64_t>(kFileBytes + 4096)})
    ->Args({1, 2048})
    ->Unit(benchmark::kMillisecond);

// The floor for saving: create (truncate) and write(2) the same bytes in the
// writer's 16,384-byte pieces.
void BM_WriteFloor(benchmark::State& state) {
  FilesBench b(state.range(0) != 0);
  const std::string path = b.dir / "copy.c";
  const size_t size = b.content.size();
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t at = 0; at < size; at += 16384) {
      size_t n = size - at < 16384 ? size - at : 16384;
      if (::write(fd, b.content.data() + at, n) != static_cast<ssize_t>(n)) state.SkipWithError("write failed");
    }
    ::close(fd);
  }
  countBytes(state, b);
}
BENCHMARK(BM_WriteFloor)->ArgName("unix")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
