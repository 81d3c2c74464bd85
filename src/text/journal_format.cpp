// The recovery journal's bytes.
#include "text/journal_format.h"

#include <algorithm>
#include <cstring>

#include "platform/checksum.h"
#include "state/text.h"

namespace zu {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putBytes(std::vector<uint8_t>& out, const uint8_t* p, size_t n) {
  if (n > 0) out.insert(out.end(), p, p + n);
}
void putString(std::vector<uint8_t>& out, const std::string& s) {
  const size_t n = std::min<size_t>(s.size(), 0xFFFF);
  out.push_back(static_cast<uint8_t>(n));
  out.push_back(static_cast<uint8_t>(n >> 8));
  putBytes(out, reinterpret_cast<const uint8_t*>(s.data()), n);
}

size_t beginRecord(std::vector<uint8_t>& out, uint8_t type, size_t payload) {
  const size_t start = out.size();
  // Grown as a vector grows, so that many records in a row stay linear.
  if (out.capacity() < start + payload + kJournalRecordFrame) {
    out.reserve(std::max(start + payload + kJournalRecordFrame, 2 * out.capacity()));
  }
  put32(out, 0);
  out.push_back(type);
  return start;
}

// The checksum's place is left empty: sealJournalRecords fills it.
void endRecord(std::vector<uint8_t>& out, size_t start) {
  const auto payload = static_cast<uint32_t>(out.size() - start - 5);
  for (int i = 0; i < 4; ++i) out[start + static_cast<size_t>(i)] = static_cast<uint8_t>(payload >> (8 * i));
  put32(out, 0);
}

uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint64_t get64(const uint8_t* p) { return static_cast<uint64_t>(get32(p)) | static_cast<uint64_t>(get32(p + 4)) << 32; }

// One record found whole at `at`.
struct Record {
  uint8_t type = 0;
  const uint8_t* payload = nullptr;
  size_t length = 0;
};

// The record at `at`, when all of it is there and its checksum holds.
bool recordAt(const uint8_t* bytes, size_t count, size_t at, Record& r, size_t& next) {
  if (count - at < kJournalRecordFrame) return false;
  const size_t length = get32(bytes + at);
  if (length > count - at - kJournalRecordFrame) return false;
  const uint8_t* p = bytes + at;
  if (checksum(p, 5 + length) != get32(p + 5 + length)) return false;
  r.type = p[4];
  r.payload = p + 5;
  r.length = length;
  next = at + kJournalRecordFrame + length;
  return true;
}

bool readHeader(const Record& r, JournalHeader& h) {
  if (r.type != kJournalHeader || r.length < 4 + 8 + 1 + 8 + 8 + 8 + 2 + 2) return false;
  const uint8_t* p = r.payload;
  const uint8_t* end = p + r.length;
  h.pid = static_cast<int32_t>(get32(p));
  h.startTime = static_cast<int64_t>(get64(p + 4));
  h.base.exists = p[12] != 0;
  h.base.size = static_cast<int64_t>(get64(p + 13));
  h.base.mtimeNs = static_cast<int64_t>(get64(p + 21));
  h.base.hash = get64(p + 29);
  p += 37;
  for (std::string* s : {&h.host, &h.name}) {
    if (end - p < 2) return false;
    const size_t n = static_cast<size_t>(p[0]) | static_cast<size_t>(p[1]) << 8;
    p += 2;
    if (static_cast<size_t>(end - p) < n) return false;
    s->assign(reinterpret_cast<const char*>(p), n);
    p += n;
  }
  return true;
}

// The text rebuilt, with a gap where the changes are: typing and most
// commands change one place after another, so the gap seldom travels far.
class Rebuild {
 public:
  void reset(const uint8_t* p, size_t n) {
    buffer_.assign(p, p + n);
    buffer_.resize(n + kSpare);
    gapStart_ = n;
    gapEnd_ = n + kSpare;
  }
  size_t length() const { return buffer_.size() - (gapEnd_ - gapStart_); }
  // False when the change does not fit the text.
  bool apply(size_t at, size_t removed, const uint8_t* p, size_t n) {
    if (at > length() || removed > length() - at) return false;
    moveGap(at);
    gapEnd_ += removed;
    if (gapEnd_ - gapStart_ < n) grow(n);
    std::memcpy(buffer_.data() + gapStart_, p, n);
    gapStart_ += n;
    return true;
  }
  std::vector<uint8_t> take() {
    std::vector<uint8_t> text;
    text.reserve(length());
    text.insert(text.end(), buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(gapStart_));
    text.insert(text.end(), buffer_.begin() + static_cast<ptrdiff_t>(gapEnd_), buffer_.end());
    return text;
  }

 private:
  static constexpr size_t kSpare = 65536;
  void moveGap(size_t at) {
    uint8_t* b = buffer_.data();
    if (at < gapStart_) {
      const size_t n = gapStart_ - at;
      std::memmove(b + gapEnd_ - n, b + at, n);
      gapStart_ = at;
      gapEnd_ -= n;
    } else if (at > gapStart_) {
      const size_t n = at - gapStart_;
      std::memmove(b + gapStart_, b + gapEnd_, n);
      gapStart_ += n;
      gapEnd_ += n;
    }
  }
  void grow(size_t n) {
    const size_t after = buffer_.size() - gapEnd_;
    const size_t more = std::max(n, buffer_.size() / 2) + kSpare;
    buffer_.resize(buffer_.size() + more);
    uint8_t* b = buffer_.data();
    std::memmove(b + buffer_.size() - after, b + gapEnd_, after);
    gapEnd_ = buffer_.size() - after;
  }
  std::vector<uint8_t> buffer_;
  size_t gapStart_ = 0;
  size_t gapEnd_ = 0;
};

bool holdsEndMark(const uint8_t* p, size_t n) { return n > 0 && std::memchr(p, kEndMark, n) != nullptr; }

}  // namespace

void appendJournalHeader(std::vector<uint8_t>& out, const JournalHeader& h) {
  const size_t start = beginRecord(out, kJournalHeader, 40 + h.host.size() + h.name.size());
  put32(out, static_cast<uint32_t>(h.pid));
  put64(out, static_cast<uint64_t>(h.startTime));
  out.push_back(h.base.exists ? 1 : 0);
  put64(out, static_cast<uint64_t>(h.base.size));
  put64(out, static_cast<uint64_t>(h.base.mtimeNs));
  put64(out, h.base.hash);
  putString(out, h.host);
  putString(out, h.name);
  endRecord(out, start);
}

void appendJournalCopy(std::vector<uint8_t>& out, TextForm form, bool endMark, const uint8_t* first,
                       size_t firstCount, const uint8_t* second, size_t secondCount) {
  // With room for the commit that follows a copy: grown as a vector grows,
  // the commit would move the whole copy into a room twice its size.
  out.reserve(out.size() + 2 * kJournalRecordFrame + 2 + firstCount + secondCount);
  const size_t start = beginRecord(out, kJournalCopy, 2 + firstCount + secondCount);
  out.push_back(form == TextForm::Dos ? 1 : 0);
  out.push_back(endMark ? 1 : 0);
  putBytes(out, first, firstCount);
  putBytes(out, second, secondCount);
  endRecord(out, start);
}

void appendJournalChange(std::vector<uint8_t>& out, int32_t at, int32_t removed, const uint8_t* first,
                         size_t firstCount, const uint8_t* second, size_t secondCount) {
  // One per key typed: stored in place rather than byte by byte.
  const size_t payload = 8 + firstCount + secondCount;
  const size_t start = out.size();
  if (out.capacity() < start + payload + kJournalRecordFrame) {
    out.reserve(std::max(start + payload + kJournalRecordFrame, 2 * out.capacity()));
  }
  out.resize(start + payload + kJournalRecordFrame);
  uint8_t* p = out.data() + start;
  store32(p, static_cast<uint32_t>(payload));
  p[4] = kJournalChange;
  store32(p + 5, static_cast<uint32_t>(at));
  store32(p + 9, static_cast<uint32_t>(removed));
  if (firstCount > 0) std::memcpy(p + 13, first, firstCount);
  if (secondCount > 0) std::memcpy(p + 13 + firstCount, second, secondCount);
  store32(p + 5 + payload, 0);
}

void sealJournalRecords(std::vector<uint8_t>& bytes, size_t from) {
  for (size_t at = from; at + kJournalRecordFrame <= bytes.size();) {
    uint8_t* p = bytes.data() + at;
    const size_t length = get32(p);
    store32(p + 5 + length, checksum(p, 5 + length));
    at += kJournalRecordFrame + length;
  }
}

void appendJournalCommit(std::vector<uint8_t>& out) { endRecord(out, beginRecord(out, kJournalCommit, 0)); }

RecoveredJournal readJournal(const uint8_t* bytes, size_t count) {
  RecoveredJournal out;
  if (count < kJournalMarkSize || std::memcmp(bytes, kJournalMark, kJournalMarkSize) != 0) return out;
  Record r;
  size_t at = kJournalMarkSize;
  size_t next = 0;
  if (!recordAt(bytes, count, at, r, next) || !readHeader(r, out.header)) return out;
  out.outcome = RecoveredJournal::Outcome::NoText;
  at = next;

  // First the extent: every whole record up to the last commit that a copy
  // comes before. A record that does not fit the text ends it as a torn one does.
  const size_t body = at;
  size_t lastCommit = 0;
  bool copySeen = false;
  bool clean = true;
  while (at < count) {
    if (!recordAt(bytes, count, at, r, next)) {
      clean = false;
      break;
    }
    bool fits = true;
    if (r.type == kJournalCopy) {
      fits = r.length >= 2 && r.payload[0] <= 1 && r.payload[1] <= 1 && !holdsEndMark(r.payload + 2, r.length - 2);
      copySeen = copySeen || fits;
    } else if (r.type == kJournalChange) {
      fits = copySeen && r.length >= 8 && !holdsEndMark(r.payload + 8, r.length - 8);
    } else if (r.type == kJournalCommit) {
      fits = r.length == 0;
      if (fits && copySeen) lastCommit = next;
    } else {
      fits = false;
    }
    if (!fits) {
      clean = false;
      break;
    }
    at = next;
  }
  out.damaged = !clean || (at != lastCommit && copySeen);
  if (lastCommit == 0) {
    out.damaged = out.damaged || !clean;
    return out;
  }

  // Then the text, change by change, up to that commit. A change that does
  // not fit the text spoils the journal from there: the text is rebuilt
  // again up to the commit before it.
  Rebuild text;
  for (;;) {
    size_t commitBefore = 0;
    bool copied = false;
    bool fitted = true;
    out.changes = 0;
    for (at = body; at < lastCommit; at = next) {
      recordAt(bytes, count, at, r, next);
      if (r.type == kJournalCopy) {
        out.form = r.payload[0] == 1 ? TextForm::Dos : TextForm::Unix;
        out.endMark = r.payload[1] == 1;
        text.reset(r.payload + 2, r.length - 2);
        copied = true;
      } else if (r.type == kJournalChange) {
        const auto offset = static_cast<int32_t>(get32(r.payload));
        const auto removed = static_cast<int32_t>(get32(r.payload + 4));
        // Offsets count from the line end before the text: the first byte is at 1.
        fitted = offset >= 1 && removed >= 0 &&
                 text.apply(static_cast<size_t>(offset - 1), static_cast<size_t>(removed), r.payload + 8,
                            r.length - 8);
        if (!fitted) break;
        ++out.changes;
      } else if (r.type == kJournalCommit && copied) {
        commitBefore = next;
      }
    }
    if (fitted) break;
    out.damaged = true;
    lastCommit = commitBefore;
    if (lastCommit == 0) return out;
  }
  out.text = text.take();
  out.outcome = RecoveredJournal::Outcome::Text;
  return out;
}

}  // namespace zu
