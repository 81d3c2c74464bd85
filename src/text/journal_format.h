// The recovery journal's bytes: a mark that names the format, then records,
// each its payload's length, a type, the payload and a checksum of all
// before it, so that a torn or spoiled record is found. A header names the
// editor that writes it and the version of the file the text departs from;
// a full copy of the text follows, then the changes in order, and after the
// changes of each key wait a commit. Reading gives the text as it stood at
// the last commit that every record before it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/journal.h"
#include "state/text_form.h"

namespace zu {

constexpr size_t kJournalMarkSize = 8;
constexpr uint8_t kJournalMark[kJournalMarkSize] = {'Z', 'U', 'J', 'R', 'N', 'L', '1', '\n'};
enum JournalRecordType : uint8_t {
  kJournalHeader = 'H',  // pid, start time, base version, host name, file name
  kJournalCopy = 'S',    // text form, end mark, the whole text
  kJournalChange = 'C',  // at, removed, the inserted bytes
  kJournalCommit = 'K',  // the text is whole here (a key wait)
};
constexpr size_t kJournalRecordFrame = 9;  // length (4), type (1), checksum (4)

struct JournalHeader {
  int32_t pid = 0;
  int64_t startTime = 0;
  JournalBase base;
  std::string host;
  std::string name;
};

// Record writers: each appends one record, its checksum left empty; those
// of the key path are sealed later, away from the key.
void appendJournalHeader(std::vector<uint8_t>& out, const JournalHeader& h);
// The copy's text in two pieces (the two sides of the gap).
void appendJournalCopy(std::vector<uint8_t>& out, TextForm form, bool endMark, const uint8_t* first,
                       size_t firstCount, const uint8_t* second, size_t secondCount);
void appendJournalChange(std::vector<uint8_t>& out, int32_t at, int32_t removed, const uint8_t* first,
                         size_t firstCount, const uint8_t* second, size_t secondCount);
void appendJournalCommit(std::vector<uint8_t>& out);
// Puts in the checksums of the records that begin at `from`.
void sealJournalRecords(std::vector<uint8_t>& bytes, size_t from);

struct RecoveredJournal {
  enum class Outcome : uint8_t {
    NotAJournal,  // no mark, or no whole header
    NoText,       // a header, but no whole copy up to a commit
    Text,
  };
  Outcome outcome = Outcome::NotAJournal;
  JournalHeader header;
  // A record was torn or failed its checksum, or changes followed the last
  // commit: they were dropped.
  bool damaged = false;
  TextForm form = TextForm::Unix;
  bool endMark = false;
  std::vector<uint8_t> text;  // as the text area holds it (line ends CR LF)
  int32_t changes = 0;        // change records applied
};

// Reads any bytes: never more than they hold, and a text without the end mark.
RecoveredJournal readJournal(const uint8_t* bytes, size_t count);

}  // namespace zu
