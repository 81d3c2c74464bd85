// Fuzzing of the recovery journal's reader: the input becomes a journal
// beside a.txt (as it stands, or as records whose checksums hold, so that
// the reader's later steps are reached, then perhaps cut short), and the
// editor starts on a.txt and answers the question. Whatever the bytes, the
// start ends with a message or a recovered text, the text is what the reader
// rebuilt, the gap buffer holds, and a.txt is never changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/checksum.h"
#include "platform/scripted_host.h"
#include "startup/startup.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/journal_format.h"

namespace {

namespace fs = std::filesystem;
using zu::ScriptedHost;

constexpr const char* kFile = "one\r\ntwo\r\n";

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "journal fuzz: %s\n", what);
  std::abort();
}

const std::string& sandbox() {
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "zu-journal-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fail("no temporary directory");
    return pattern;
  }();
  return dir;
}

void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Records built from the input with whole checksums: a header, then records
// of the input's types and payloads.
std::string structuredJournal(FuzzedDataProvider& in) {
  std::vector<uint8_t> out(zu::kJournalMark, zu::kJournalMark + zu::kJournalMarkSize);
  zu::JournalHeader h;
  h.pid = in.ConsumeIntegral<int32_t>();
  h.name = "a.txt";
  h.host = "testhost";
  zu::appendJournalHeader(out, h);
  zu::sealJournalRecords(out, zu::kJournalMarkSize);
  std::string bytes(out.begin(), out.end());
  while (in.remaining_bytes() > 2) {
    const char types[] = {'S', 'C', 'K', 'H', 'X'};
    const char type = types[in.ConsumeIntegralInRange<size_t>(0, 4)];
    std::string payload = in.ConsumeRandomLengthString(64);
    std::string record;
    put32(record, static_cast<uint32_t>(payload.size()));
    record.push_back(type);
    record += payload;
    put32(record, zu::checksum(reinterpret_cast<const uint8_t*>(record.data()), record.size()));
    bytes += record;
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int mode = in.ConsumeIntegralInRange<int>(0, 3);
  const bool yes = in.ConsumeBool();
  std::string journal;
  if (mode == 0) {
    journal = in.ConsumeRemainingBytesAsString();
  } else {
    const size_t cut = in.ConsumeIntegral<uint16_t>();
    journal = structuredJournal(in);
    if (mode == 3 && cut < journal.size()) journal.resize(cut);
  }

  // The reader alone: never more than the bytes, never an end mark in the text.
  const zu::RecoveredJournal r =
      zu::readJournal(reinterpret_cast<const uint8_t*>(journal.data()), journal.size());
  if (r.outcome == zu::RecoveredJournal::Outcome::Text) {
    for (uint8_t b : r.text) {
      if (b == zu::kEndMark) fail("an end mark in the recovered text");
    }
  }

  const std::string& dir = sandbox();
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir, ignored)) fs::remove_all(entry.path(), ignored);
  std::ofstream(dir + "/a.txt", std::ios::binary) << kFile;
  {
    std::ofstream out(dir + "/.a.txt.zu-journal", std::ios::binary);
    out.write(journal.data(), static_cast<std::streamsize>(journal.size()));
  }

  ScriptedHost host;
  host.directory = dir;
  host.journals = true;
  host.stateHome = dir + "/state";
  // Only a journal with a text asks the question (no other editor runs here).
  const bool asks = r.outcome == zu::RecoveredJournal::Outcome::Text;
  if (asks) host.type(yes ? "y" : "n");
  auto ed = std::make_unique<zu::Editor>(host);
  const char* argv[] = {"zu", "a.txt", nullptr};
  try {
    zu::runEditor(*ed, 2, argv);
  } catch (const ScriptedHost::ScriptExhausted&) {
  }
  if (std::string broken = zu::checkInvariants(*ed); !broken.empty()) fail(broken.c_str());

  std::ifstream back(dir + "/a.txt", std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(back), {}) != kFile) fail("a.txt was changed");
  const bool recovered = asks && yes;
  const std::string text = zu::textContent(*ed);
  if (recovered && text != std::string(r.text.begin(), r.text.end())) fail("the text is not the rebuilt one");
  if (!recovered && text != kFile) fail("the file's own text was not kept");
  return 0;
}
