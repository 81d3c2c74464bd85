// CPU cost of loading and of saving a file that fills the text area (about
// 976,000 bytes of ordinary source lines) through the scripted host, with
// plain read(2) and write(2) of the same bytes as the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/load.h"
#include "files/save.h"
#include "files/temp_dir.h"
#include "support/editor_fixture.h"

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

struct FilesBench {
  TempDir dir;
  EditorFixture f;
  std::string content = sourceFile();

  FilesBench() {
    f.host.directory = dir.path();
    dir.write("big.c", content);
  }
  void name() {
    f.ed.active.name.fill(0);
    std::string("big.c").copy(f.ed.active.name.data(), 5);
  }
  void load(benchmark::State& state) {
    name();
    if (zu::loadFile(f.ed, zu::LoadMode::Startup) != zu::kDone || zu::textLength(f.ed) != static_cast<int32_t>(kFileBytes)) {
      state.SkipWithError("load failed");
    }
    f.host.dosCalls.clear();
  }
};

void BM_LoadFile(benchmark::State& state) {
  FilesBench b;
  for (auto _ : state) b.load(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State& state) {
  FilesBench b;
  b.load(state);
  for (auto _ : state) {
    b.f.ed.active.modified = true;
    if (zu::saveFile(b.f.ed, zu::SaveMode::Update) != zu::kDone) state.SkipWithError("save failed");
    b.f.host.dosCalls.clear();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

// The floor: the same file read with read(2), whole and in the loader's
// 2,048-byte pieces, into a buffer of its size.
void BM_ReadFloor(benchmark::State& state) {
  FilesBench b;
  const auto piece = static_cast<size_t>(state.range(0));
  std::vector<char> buffer(kFileBytes + 4096);
  const std::string path = b.dir / "big.c";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    size_t at = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data() + at, piece)) > 0;) at += static_cast<size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(at);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_ReadFloor)->Arg(2048)->Arg(static_cast<int64_t>(kFileBytes + 4096))->Unit(benchmark::kMillisecond);

// The floor for saving: create (truncate) and write(2) the same bytes in the
// writer's 16,384-byte pieces.
void BM_WriteFloor(benchmark::State& state) {
  FilesBench b;
  const std::string path = b.dir / "copy.c";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t at = 0; at < kFileBytes; at += 16384) {
      size_t n = kFileBytes - at < 16384 ? kFileBytes - at : 16384;
      if (::write(fd, b.content.data() + at, n) != static_cast<ssize_t>(n)) state.SkipWithError("write failed");
    }
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond);

}  // namespace
