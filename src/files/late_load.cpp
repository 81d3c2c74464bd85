// A large file at start-up. Reading a gigabyte into fresh memory takes far
// longer than the user needs to see the first screen, so only the front is
// read before it is shown; the rest comes in the key wait, from the file's
// end backwards, each piece straight into its place below the end mark,
// where a usual load would put it. Until the rest is in, nothing but the
// screen looks at the text: the host finishes the work before it hands out
// a key. Whatever the front did not foretell sends the file through the
// usual load instead, which gives the same text, messages and refusals.
#include "files/late_load.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "files/dos_files.h"
#include "files/journal.h"
#include "files/load.h"
#include "platform/checksum.h"
#include "platform/host.h"
#include "screen/render.h"
#include "screen/status.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/text_change.h"

namespace zu {

namespace {

constexpr int32_t kFrontPieces = 4;     // the front is at most this many pieces
constexpr int32_t kRoomReserve = 5;     // as the usual load keeps
constexpr uint32_t kHashPiece = 4 << 20;

// The rest of the file on its way in.
struct Rest {
  LateFront front;
  bool dos = false;
  int64_t lfs = 0;          // Unix form: the LFs read, front and rest
  int64_t lineEnds = 0;     // DOS form: the line ends of the rest placed so far
  int32_t next = 0;         // the file's bytes [next, size) are placed
  HugePtr placed;           // the lowest of them in the text area
  uint8_t nextByte = 0;     // the file's byte at next, once next < size
  bool joined = false;      // the front has joined the rest: the text is whole
  int64_t mtimeNs = 0;
  std::optional<ContentHasher> hasher;  // the journal's version of the file
  int32_t hashed = 0;
  std::vector<uint8_t> scratch;
};

enum class Step : uint8_t { More, Done, ReadAgain };

// A Unix file's bytes copied with a CR before each LF; the bytes stored.
int32_t addCarriageReturns(uint8_t* to, const uint8_t* from, int32_t n) {
  return static_cast<int32_t>(copyAddingCarriageReturns(to, from, from + n) - to);
}

// The file goes through the usual load after all, once: the text area is
// as the late load found it, and the screen follows. Its message, when a
// key is already waiting, stays over that key.
void readAgain(Editor& ed, Rest& r, bool keyWaiting) {
  dosClose(ed, r.front.handle);
  ed.text.textEnd = r.front.top;
  ed.files.late.pending = false;
  ed.files.late.from = INT32_MAX;
  loadFile(ed, LoadMode::Startup);
  if (ed.status.messagePending) {
    ed.status.messageOverKey = keyWaiting;
  } else {
    drawFileLine(ed);
  }
  drawPositionFields(ed);
  drawSizeFields(ed);
  requestRedraw(ed, Redraw::Window);
  screenUpdate(ed);
}

// The piece of the file just below the part placed, read into its place.
Step placePiece(Editor& ed, Rest& r) {
  const int32_t n = std::min(ed.files.late.piece, r.next - r.front.bytes);
  // The piece as read, and room below it for the CRs of its LFs.
  if (r.placed - r.front.end() < 2 * n + kRoomReserve) return Step::ReadAgain;
  uint8_t* const raw = ed.memory.data() + (r.placed - n).at;
  if (dosReadAt(ed, r.front.handle, r.next - n, raw, static_cast<uint32_t>(n)) != n) return Step::ReadAgain;
  LoadedBytes seen;
  seen.take(raw, n);
  if (seen.endMark) return Step::ReadAgain;
  const bool pairAbove = raw[n - 1] == kCR && r.next < r.front.size && r.nextByte == kLF;
  if (!r.dos && (seen.crLf || pairAbove)) return Step::ReadAgain;
  r.nextByte = raw[0];
  if (r.dos) {
    r.placed -= n;
    // A pair's CR is counted with its piece; the byte above it is in place.
    r.lineEnds += countLineEndsIn(raw, n);
  } else {
    expandLineEndsForward(raw - seen.lfs, raw, n);
    r.placed -= n + seen.lfs;
    r.lfs += seen.lfs;
  }
  r.next -= n;
  return Step::More;
}

// The front moves up to the rest: the text is whole.
Step join(Editor& ed, Rest& r) {
  const LateFront& f = r.front;
  const bool pairAbove = f.lastByte == kCR && f.bytes < f.size && r.nextByte == kLF;
  if (!r.dos && pairAbove) return Step::ReadAgain;
  uint8_t beyond = 0;
  if (dosReadAt(ed, r.front.handle, f.size, &beyond, 1) != 0) return Step::ReadAgain;  // it grew
  GapBuffer& t = ed.text;
  const HugePtr start = r.placed - f.placed;
  hugeMove(ed, f.start, start, f.placed);
  if (r.dos) r.lineEnds += countLineEndsIn(ed.memory.data() + start.at, f.placed);
  t.gapEnd = start;
  t.textEnd = f.top;
  ed.memory[t.textEnd.at] = kEndMark;
  t.lineEnds = static_cast<int32_t>(r.dos ? r.lineEnds : r.lfs);
  t.lineEndsKnown = true;
  t.freeCount = gapSize(ed);
  forgetColumns(ed);
  ed.files.late.pending = false;
  r.joined = true;
  drawSizeFields(ed);
  return Step::More;
}

// The journal's version of the file: its hash, read again piece by piece.
Step hashPiece(Editor& ed, Rest& r) {
  const auto n = static_cast<int32_t>(std::min<int64_t>(kHashPiece, r.front.size - r.hashed));
  if (n > 0) {
    r.scratch.resize(kHashPiece);
    if (dosReadAt(ed, r.front.handle, r.hashed, r.scratch.data(), static_cast<uint32_t>(n)) != n) {
      // Unreadable now: a version no file has, so a recovery keeps its text apart.
      r.hasher.reset();
      return Step::More;
    }
    r.hasher->add(r.scratch.data(), static_cast<size_t>(n));
    r.hashed += n;
  }
  return Step::More;
}

Step step(Editor& ed, Rest& r) {
  if (r.next > r.front.bytes) return placePiece(ed, r);
  if (!r.joined) return join(ed, r);
  if (r.hasher && r.hashed < r.front.size) return hashPiece(ed, r);
  dosClose(ed, r.front.handle);
  prepareJournal(ed, JournalBase{true, r.front.size, r.mtimeNs, r.hasher ? r.hasher->value() : 0});
  return Step::Done;
}

}  // namespace

bool readFront(Editor& ed, int32_t handle, int64_t size, LateFront& front) {
  const int32_t piece = ed.files.late.piece;
  const int64_t frontMost = int64_t{kFrontPieces} * piece;
  if (size < ed.files.late.from || size <= frontMost || size > INT32_MAX || ed.files.stripHighBit) return false;
  // The front is read aside and placed at the cursor, its CRs added.
  const std::unique_ptr<uint8_t[]> aside(new uint8_t[static_cast<size_t>(frontMost)]);  // only what is read is touched
  uint8_t* const raw = aside.get();
  LoadedBytes seen;
  int32_t bytes = 0;
  while (bytes < piece || seen.lfs <= ed.screen.rows) {
    if (bytes >= frontMost) return false;  // lines too long for a front
    const int32_t n = dosReadAt(ed, handle, bytes, raw + bytes, static_cast<uint32_t>(piece));
    if (n != piece) return false;
    seen.take(raw + bytes, n);
    bytes += n;
    if (seen.endMark) return false;
  }
  // Room for the whole text as the front foretells it, with some to spare;
  // fewer than that, and the usual load grows the area as it needs.
  GapBuffer& t = ed.text;
  const bool unix = seen.form() == TextForm::Unix;
  const int64_t crs = unix ? int64_t{seen.lfs} * size / bytes : 0;
  if (t.textEnd - t.gapStart < size + crs + crs / 8 + 2 * piece + kRoomReserve) return false;
  uint8_t* const to = ed.memory.data() + t.gapStart.at;
  front.placed = unix ? addCarriageReturns(to, raw, bytes) : bytes;
  if (!unix) std::memcpy(to, raw, static_cast<size_t>(bytes));
  front.seen = seen;
  front.handle = handle;
  front.bytes = bytes;
  front.size = static_cast<int32_t>(size);
  front.lastByte = raw[bytes - 1];
  front.top = t.textEnd;
  front.start = t.gapStart;
  return true;
}

void readRestLate(Editor& ed, const LateFront& front, int64_t mtimeNs) {
  auto rest = std::make_shared<Rest>();
  Rest& r = *rest;
  r.front = front;
  r.dos = front.seen.form() == TextForm::Dos;
  r.lfs = front.seen.lfs;
  r.next = front.size;
  r.placed = front.top;
  r.mtimeNs = mtimeNs;
  if (ed.host.journalsKept()) r.hasher.emplace();
  // The sizes shown meanwhile: the file's, with as many CRs for the rest of
  // a Unix file as its front has for each of its bytes.
  LateLoadState& late = ed.files.late;
  const int64_t crs = r.dos ? 0 : static_cast<int64_t>(front.seen.lfs) * front.size / front.bytes;
  late.chars = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, front.size + crs));
  late.free = static_cast<int32_t>(std::max<int64_t>(0, (front.top - ed.text.gapStart) - late.chars));
  late.pending = true;
  ed.host.setBackgroundWork([&ed, rest](bool finish) {
    for (;;) {
      const Step s = step(ed, *rest);
      if (s == Step::ReadAgain) {
        readAgain(ed, *rest, finish);
        return false;
      }
      if (s == Step::Done) return false;
      if (!finish) return true;
    }
  });
}

}  // namespace zu
