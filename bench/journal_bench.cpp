// Recovery of a journal of 100,000 changes over a 960,000-byte text: typing
// in runs at places all over the text, with deletions among them, as a long
// session leaves it; the whole journal read, checked and the text rebuilt.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/journal_format.h"

namespace {

constexpr size_t kTextBytes = 960000;
constexpr int kChanges = 100000;

std::vector<uint8_t> longSessionJournal() {
  std::string text;
  for (int i = 0; text.size() < kTextBytes; ++i) text += "\tline " + std::to_string(i) + " of the text, with words\r\n";
  text.resize(kTextBytes);
  std::vector<uint8_t> j(zu::kJournalMark, zu::kJournalMark + zu::kJournalMarkSize);
  zu::JournalHeader h;
  h.name = "long.txt";
  h.host = "host";
  zu::appendJournalHeader(j, h);
  const auto* t = reinterpret_cast<const uint8_t*>(text.data());
  zu::appendJournalCopy(j, zu::TextForm::Dos, false, t, text.size(), nullptr, 0);
  zu::appendJournalCommit(j);
  // Runs of 20 keys (16 typed, 4 deleted) at places stepping through the text.
  int32_t length = static_cast<int32_t>(text.size());
  uint32_t place = 12345;
  int32_t at = 1;
  for (int n = 0; n < kChanges; ++n) {
    if (n % 20 == 0) {
      place = place * 1103515245u + 12345u;
      at = 1 + static_cast<int32_t>(place % static_cast<uint32_t>(length));
    }
    const uint8_t x = 'x';
    if (n % 5 == 4 && at > 1) {
      zu::appendJournalChange(j, at - 1, 1, nullptr, 0, nullptr, 0);
      --at;
      --length;
    } else {
      zu::appendJournalChange(j, at, 0, &x, 1, nullptr, 0);
      ++at;
      ++length;
    }
    zu::appendJournalCommit(j);
  }
  zu::sealJournalRecords(j, zu::kJournalMarkSize);
  return j;
}

void RecoverLongJournal(benchmark::State& state) {
  const std::vector<uint8_t> j = longSessionJournal();
  for (auto _ : state) {
    zu::RecoveredJournal r = zu::readJournal(j.data(), j.size());
    if (r.outcome != zu::RecoveredJournal::Outcome::Text || r.changes != kChanges || r.damaged) {
      state.SkipWithError("not recovered whole");
      return;
    }
    benchmark::DoNotOptimize(r.text.data());
  }
  state.counters["journal_bytes"] = static_cast<double>(j.size());
}

BENCHMARK(RecoverLongJournal)->Unit(benchmark::kMillisecond);

}  // namespace
