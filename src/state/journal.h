// The records of the recovery journals: one per file buffer (the active
// one's and the parked one's), holding where the journal goes, the version
// of the file its text departs from, and the records not yet handed to the
// host's writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zu {

// The file on disc a text was read from or saved to, as the journal's
// header names it.
struct JournalBase {
  bool exists = false;
  int64_t size = 0;
  int64_t mtimeNs = 0;
  uint64_t hash = 0;  // of its bytes
};

struct JournalState {
  std::string path;           // where the journal goes; empty: no journal for this text
  std::string fileName;       // the text's name as the header records it
  bool replaceAtStart = false;  // the first copy replaces a journal there (one just recovered)
  int id = -1;                // the host's journal while one is open
  bool started = false;       // a full copy was taken since the text was last clean
  bool copyDue = false;       // a full copy is to be taken at the next hand-over (changes until then are in it)
  bool failed = false;        // a write failed: nothing more is recorded until a save
  bool failureShown = false;  // ... and that was said
  std::vector<uint8_t> pending;  // records not yet handed to the host
  bool pendingFresh = false;  // pending begins with a full copy that replaces the journal
  size_t recordsFrom = 0;     // where the records of pending begin (after the format's mark)
  int64_t bytesSinceCopy = 0;
  int32_t changesSinceCopy = 0;
  int64_t startTime = 0;      // seconds, when the journal began
  JournalBase base;
};

struct JournalPair {
  JournalState active;
  JournalState parked;
  int32_t unnamedCount = 0;   // numbers the journals of unnamed texts
};

}  // namespace zu
