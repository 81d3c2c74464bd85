// Loading files: the start-up load, Edit and Merge, the file name check and
// the count of line ends.
#include "files/load.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/dos_files.h"
#include "files/journal.h"
#include "files/late_load.h"
#include "files/profile.h"
#include "files/read_pieces.h"
#include "input/prompt.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/text_area.h"
#include "text/text_change.h"
#include "platform/checksum.h"
#include "platform/host.h"
#include "text/file_buffers.h"

namespace zu {

namespace {

constexpr int32_t kReadPiece = 2048;
constexpr int32_t kRoomReserve = 5;  // reading stops once fewer bytes than this are left
constexpr int32_t kDesignTextSize = 1000000;   // texts up to this size are read in kReadPiece pieces
constexpr int32_t kLargeReadPiece = 1 << 20;   // the pieces of a larger text
constexpr int kDotStart = 9;         // the first dot goes right after "READING "
constexpr const char* kDataAfterMarkText =
    "File holds data after an end mark (0x1A); only the text before it was read.";

// The placed text's last steps: /D clears bit 7 (0x9A keeps it, as it would
// become the end mark), and its line ends are counted when asked.
void settlePlacedText(Editor& ed, uint8_t* to, int32_t placed, TextForm form, int32_t lfs, int32_t* lineEnds) {
  if (ed.files.stripHighBit) {
    for (int32_t i = 0; i < placed; ++i) {
      uint8_t stripped = to[i] & 0x7F;
      if (stripped != kEndMark) to[i] = stripped;  // 0x9A keeps its bit 7
    }
  }
  if (lineEnds != nullptr) {
    // A Unix file holds no CR LF pair of its own: its line ends are the LFs,
    // unless clearing bit 7 made new CRs and LFs.
    *lineEnds = form == TextForm::Unix && !ed.files.stripHighBit ? lfs : countLineEndsIn(to, placed);
  }
}

void setCurrentName(Editor& ed, const char* name) {
  ed.active.name.fill(0);
  std::memcpy(ed.active.name.data(), name, strnlen(name, kNameSize - 1));
}

// One dot of the READING progress for the k-th read.
void progressDot(Editor& ed, int k) {
  const int columns = ed.screen.columns;
  int column = (k + kDotStart) % columns;
  int row = ed.windows.windowTop + (k + kDotStart) / columns;
  if (row >= ed.screen.rows) return;  // more dots than the screen has rows for
  writeCell(ed, column, row, '@', '.');
  if (column == 0 && row + 1 < ed.screen.rows) clearRow(ed, row + 1);
}

CommandResult driveNotReady(Editor& ed, bool startup, int32_t handle) {
  if (handle >= 0) dosClose(ed, handle);
  if (startup) clearRow(ed, kMessageRow);
  showMessage(ed, "Drive not ready.", MessageStay::UntilRowRewritten);
  return kBack | kFailed;
}

// After a message of the read loop. Edit and start-up had already dropped the
// old text: the file buffer is left empty, unnamed and at default settings.
// Merge had only read into the gap, so nothing has changed.
CommandResult failedRead(Editor& ed, bool merge, int32_t handle) {
  dosClose(ed, handle);
  if (!merge) {
    ed.active.name.fill(0);
    ed.active.modified = false;
    clearFileBuffer(ed);
    prepareJournal(ed, JournalBase{});
    requestRedraw(ed, Redraw::Window);
  }
  ed.status.messagePending = true;
  beep(ed);
  return kDone | kFailed;
}

// Edit of a name that cannot be opened: it becomes a new, empty file, if the
// name can be created. The probe file is removed again, so nothing is left on
// disc. The probe never replaces a file: a file that exists but cannot be
// read must not be truncated by the test.
CommandResult takeNewName(Editor& ed, const char* name, const FileNameParts& parts, bool startup) {
  int32_t probe = dosCreateNew(ed, name);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, startup, probe);
  if (probe < 0) {
    if (startup) clearRow(ed, kMessageRow);
    showMessage(ed, "Unable to open or create file.", MessageStay::UntilRowRewritten);
    return kBack | kFailed;
  }
  dosClose(ed, probe);
  dosDelete(ed, name);
  dropJournal(ed);
  setCurrentName(ed, name);
  ed.active.modified = false;
  clearFileBuffer(ed);
  // Nothing is under the name: a file that appears there meanwhile is
  // another program's.
  ed.active.diskStampKnown = true;
  prepareJournal(ed, JournalBase{});
  requestRedraw(ed, Redraw::Window);
  ed.files.loadDone = true;
  return readProfile(ed, parts);
}

// The name to load: asked for (Merge, Edit, a start-up without a name) or
// the start-up's own. A result when the load ends here (cancelled, or an
// empty answer).
std::optional<CommandResult> chooseName(Editor& ed, LoadMode mode, char* name, size_t size) {
  const std::span<char> answer(name, size);
  if (mode == LoadMode::Merge) {
    if (!promptForText(ed, "Merge what file?", answer, kTitleRow)) return kBack;
    if (name[0] == 0) return kDone;
  } else if (mode != LoadMode::Startup || ed.active.name[0] == 0) {
    int row = mode == LoadMode::Startup ? kMessageRow : kTitleRow;
    if (!promptForText(ed, "Edit what file?", answer, row)) return kBack;
    if (name[0] == 0) {
      clearRow(ed, row);
      return kDone;
    }
  } else {
    std::memcpy(name, ed.active.name.data(), kNameSize);
  }
  return std::nullopt;
}

// Where a read goes and how it went.
struct Reading {
  LoadedBytes seen;
  HugePtr lowest;              // the first byte of the placed text
  int32_t loadedLineEnds = 0;  // line ends of the placed text (Edit and start-up)
  FileStamp stamp;             // the file as it was opened (Edit and start-up)
  int64_t bytesRead = 0;       // the file's bytes, and their hash: the version a journal names
  std::optional<ContentHasher> hasher;  // only while journals are kept
  std::optional<LateFront> late;        // only the front is read: the rest follows in the key wait

  // Bytes as the file holds them, just read.
  void took(const uint8_t* bytes, int32_t n) {
    seen.take(bytes, n);
    bytesRead += n;
    if (hasher) hasher->add(bytes, static_cast<size_t>(n));
  }
};

// A large file read into the top of the gap, below `top`.
struct LargeRead {
  HugePtr base;        // where the first byte read went
  uint32_t read = 0;   // bytes read
  bool failed = false; // a read error
  bool grew = false;   // more bytes than the size told: the first is in extra
  uint8_t extra = 0;
};

LargeRead readLargeFile(Editor& ed, int32_t handle, int32_t size, HugePtr top, Reading& r) {
  LargeRead large;
  large.base = top - size;
  for (int k = 0; large.read < static_cast<uint32_t>(size); ++k) {
    progressDot(ed, k);
    const auto want = std::min<uint32_t>(kLargeReadPiece, static_cast<uint32_t>(size) - large.read);
    const int32_t n = dosRead(ed, handle, large.base + static_cast<int32_t>(large.read), want);
    if (n == -1) {
      large.failed = true;
      return large;
    }
    if (n == 0) break;
    r.took(ed.memory.data() + large.base.at + large.read, n);
    large.read += static_cast<uint32_t>(n);
  }
  if (large.read == static_cast<uint32_t>(size)) {
    const int32_t n = dosReadInto(ed, handle, &large.extra, 1);
    if (n == -1) large.failed = true;
    large.grew = n == 1;
  }
  return large;
}

// Reads the open file straight into the gap, in pieces with one dot each,
// and places the text below the text after the cursor (Merge) or below the
// end mark. The text area grows first for a file larger than the gap, and
// again when the read or the placing needs more. A result when the read
// failed (the file is closed then).
std::optional<CommandResult> readIntoGap(Editor& ed, bool merge, bool startup, int32_t handle, Reading& r) {
  GapBuffer& t = ed.text;
  if (!merge) {
    dropJournal(ed);  // the text it kept is given up
    clearFileBuffer(ed);
    if (ed.host.journalsKept()) r.hasher.emplace();
  }
  // The read starts at the cursor (the start of the emptied text for Edit)
  // and the placed text ends below the bytes above the gap. Of the gap, a
  // Merge keeps two bytes back and an Edit one (the sentinel's place).
  const HugePtr readStart = t.gapStart;
  const int32_t spare = merge ? 2 : 1;
  HugePtr destination = readStart;
  auto top = [&] { return merge ? t.gapEnd : t.textEnd; };
  auto room = [&] { return (top() - destination) - spare; };
  const int firstRow = ed.windows.windowTop;
  clearRow(ed, firstRow);
  if (firstRow + 1 < ed.screen.rows) clearRow(ed, firstRow + 1);
  writeString(ed, 0, firstRow, '@', "READING");
  auto outOfRoom = [&] {
    if (startup) clearRow(ed, kMessageRow);
    reportInsufficientMemory(ed);
    return failedRead(ed, merge, handle);
  };
  // Room in the gap for `bytes` more than the bytes read so far hold, with
  // the reserve; the area grows when it has less, keeping what was read.
  auto roomAfterRead = [&](int64_t bytes) {
    const int32_t read = destination - readStart;
    return roomFor(ed, spare + int64_t{read} + bytes + kRoomReserve, read);
  };
  if (!ed.fixedArea) {
    const int64_t fileSize = ed.host.dosFileSize(handle);
    if (fileSize > 0 && !roomAfterRead(fileSize)) return outOfRoom();
    if (LateFront front; startup && readFront(ed, handle, fileSize, front)) {
      r.seen = front.seen;
      r.lowest = front.start;
      r.loadedLineEnds = front.seen.lfs;
      t.textEnd = front.end();
      r.late = front;
      return std::nullopt;
    }
    if (fileSize > kDesignTextSize) {
      // A large file is read into the top of the gap, where its text stays:
      // a DOS file as it is read, a Unix file widened in place, so that the
      // text's pages are the only ones touched.
      LargeRead large = readLargeFile(ed, handle, static_cast<int32_t>(fileSize), top(), r);
      if (large.failed) {
        showMessage(ed, "Error reading file.", MessageStay::UntilNextKey);
        return failedRead(ed, merge, handle);
      }
      const int32_t added = r.seen.form() == TextForm::Unix ? r.seen.lfs : 0;
      if (!large.grew && int64_t{r.seen.kept} + added + spare + kRoomReserve <= top() - readStart) {
        const HugePtr placed = top() - (r.seen.kept + added);
        uint8_t* m = ed.memory.data();
        uint8_t* const text = m + placed.at;
        uint8_t* const kept = m + (top() - r.seen.kept).at;
        // The bytes before an end mark close up to the top first.
        if (large.base + r.seen.kept != top()) std::memmove(kept, m + large.base.at, static_cast<size_t>(r.seen.kept));
        if (added > 0) expandLineEndsForward(text, kept, r.seen.kept);
        settlePlacedText(ed, text, r.seen.kept + added, r.seen.form(), r.seen.lfs, merge ? nullptr : &r.loadedLineEnds);
        r.lowest = placed;
        dosClose(ed, handle);
        return std::nullopt;
      }
      // The file grew since its size was told, or its CRs need more room:
      // the bytes read go down to the cursor and the reading goes on there.
      std::memmove(ed.memory.data() + readStart.at, ed.memory.data() + large.base.at, large.read);
      destination = readStart + large.read;
      if (large.grew) {
        ed.memory[destination.at] = large.extra;
        r.took(&large.extra, 1);
        ++destination;
      }
    }
  }
  for (int k = 0;; ++k) {
    // The pieces go to the free space: the text stands as it was.
    ed.host.actOnSignals();
    progressDot(ed, k);
    // More than the file's size told (or it told none): the area grows by
    // as much again as was read.
    if (room() < kRoomReserve && !roomAfterRead(std::max<int32_t>(kReadPiece, destination - readStart))) {
      return outOfRoom();
    }
    // The pieces of the design while the text is of its sizes, larger ones
    // beyond, so that a large file takes few reads.
    const int32_t piece = destination - readStart < kDesignTextSize ? kReadPiece : kLargeReadPiece;
    int32_t n = dosRead(ed, handle, destination, static_cast<uint32_t>(std::min(piece, room())));
    if (n == -1) {
      showMessage(ed, "Error reading file.", MessageStay::UntilNextKey);
      return failedRead(ed, merge, handle);
    }
    if (n == 0) break;
    r.took(ed.memory.data() + destination.at, n);
    destination += n;
  }
  // The form is known now. Placed, the text must fit as it stands, with the
  // CR that a Unix file's every LF takes.
  const int32_t added = r.seen.form() == TextForm::Unix ? r.seen.lfs : 0;
  if (room() - added < kRoomReserve && !roomAfterRead(added)) return outOfRoom();
  const std::optional<HugePtr> placed =
      moveLoadedText(ed, readStart, r.seen.kept, r.seen.form(), top(), merge ? nullptr : &r.loadedLineEnds);
  if (!placed || room() - ((top() - *placed) - r.seen.kept) < kRoomReserve) return outOfRoom();
  r.lowest = *placed;
  dosClose(ed, handle);
  return std::nullopt;
}

// Merge: the merged text, placed after the gap, joins the text after the cursor.
CommandResult finishMerge(Editor& ed, const Reading& r) {
  GapBuffer& t = ed.text;
  const HugePtr newGapEnd = r.lowest;
  const int32_t inserted = t.gapEnd - newGapEnd;
  t.gapEnd = newGapEnd;
  int32_t lineEnds = 0;
  if (bothWindowsShowThisBuffer(ed) && inserted > 0) {
    // The byte before the merged text is the one before the cursor; the gap
    // byte in front of the new gapEnd is free, so it can stand in for it.
    ed.memory[newGapEnd.at - 1] = ed.memory[t.gapStart.at - 1];
    lineEnds = static_cast<int32_t>(countLineEnds(ed, newGapEnd, inserted));
  }
  // A marker at the cursor stays before the merged text.
  applyTextChange(ed, {.at = cursorOffset(ed), .inserted = inserted, .lineEnds = lineEnds,
                       .marker = MarkerRule::ShiftAfter, .redraw = Redraw::Window});
  if (r.seen.dataAfterMark) {
    showMessage(ed, kDataAfterMarkText, MessageStay::UntilNextKey);
    return kDone | kFailed;
  }
  return kDone;
}

// Edit and start-up: the loaded text is the whole text, the cursor at its
// start, the file's form and name and profile taken.
CommandResult finishEdit(Editor& ed, const Reading& r, const char* name, const FileNameParts& parts) {
  GapBuffer& t = ed.text;
  forgetColumns(ed);
  t.gapEnd = r.lowest;
  t.gapStart = t.textBase + 1;
  ed.memory[t.textEnd.at] = kEndMark;
  ed.active.cursorRow = 0;
  t.cursorColumn = 0;
  ed.windows.otherWindowLine = 1;
  ed.windows.otherWindowRow = 0;
  ed.windows.otherWindowColumn = 0;
  ed.active.lineNumber = 1;
  ed.active.textForm = r.seen.form();
  ed.active.endMarkOnDisc = r.seen.endMark;
  ed.active.modified = false;
  ed.active.markerOffset = 1;
  t.freeCount = gapSize(ed);
  // The jump to the end of the text needs the count, which the placing made.
  t.lineEnds = r.loadedLineEnds;
  t.lineEndsKnown = true;
  requestRedraw(ed, Redraw::Window);
  ed.files.loadDone = true;
  if (!r.seen.dataAfterMark) {
    setCurrentName(ed, name);
    ed.active.diskStamp = r.stamp;
    ed.active.diskStampKnown = true;
    const FileVersion v = ed.host.journalsKept() ? ed.host.fileVersion(name, false) : FileVersion{};
    if (r.late) {
      readRestLate(ed, *r.late, v.mtimeNs);
    } else {
      prepareJournal(ed, JournalBase{true, r.bytesRead, v.mtimeNs, r.hasher ? r.hasher->value() : 0});
    }
    return readProfile(ed, parts);
  }
  // Only the text before the end mark was read: without the name, no Update
  // can replace the whole file with it unasked.
  ed.active.name.fill(0);
  prepareJournal(ed, JournalBase{});
  readProfile(ed, parts);
  showMessage(ed, kDataAfterMarkText, MessageStay::UntilNextKey);
  return kDone | kFailed;
}

}  // namespace

CommandResult loadFile(Editor& ed, LoadMode mode) {
  const bool merge = mode == LoadMode::Merge;
  const bool startup = mode == LoadMode::Startup;
  ed.files.loadDone = false;

  // One byte more than the name field, so a start-up name that filled the
  // field is still terminated here.
  char name[kNameSize + 1] = {};
  if (std::optional<CommandResult> ended = chooseName(ed, mode, name, sizeof name)) return *ended;

  FileNameParts parts;
  parts.name = name;
  if (splitFileName(parts) != 0) {
    if (startup) {
      clearRow(ed, kMessageRow);
      ed.active.name.fill(0);
    }
    showMessage(ed, parts.error, MessageStay::UntilNextKey);
    return kDone | kFailed;
  }

  ed.files.criticalErrorCount = 0;
  int32_t handle = dosOpen(ed, name, 0);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, startup, handle);
  if (handle < 0) {
    if (merge) {
      showMessage(ed, "Unable to open file.", MessageStay::UntilRowRewritten);
      return kBack | kFailed;
    }
    const CommandResult result = takeNewName(ed, name, parts, startup);
    if (mode == LoadMode::Edit && ed.files.loadDone) offerRecovery(ed);
    return result;
  }

  Reading reading;
  // Taken before the read: a change made while it reads shows at the save.
  if (!merge) reading.stamp = dosExamine(ed, name).stamp;
  if (std::optional<CommandResult> failed = readIntoGap(ed, merge, startup, handle, reading)) return *failed;
  if (merge) return finishMerge(ed, reading);
  const CommandResult result = finishEdit(ed, reading, name, parts);
  if (mode == LoadMode::Edit) offerRecovery(ed);
  return result;
}

std::optional<HugePtr> moveLoadedText(Editor& ed, HugePtr source, int32_t kept, TextForm form, HugePtr top,
                                      int32_t* lineEnds) {
  uint8_t* const from = ed.memory.data() + source.at;
  uint8_t* to = ed.memory.data() + top.at;
  int32_t lfs = 0;  // in Unix form: the line ends made, one for each LF
  if (form == TextForm::Dos) {
    to -= kept;
    std::memmove(to, from, static_cast<size_t>(kept));
  } else {
    // From the last line down, each LF stored with a CR before it. The store
    // position stays at or above the bytes still to be moved, or the text
    // does not fit.
    int32_t end = kept;  // the bytes from + [0, end) are still to be moved
#if defined(__SSE2__)
    // Sixteen bytes at a time while the store position is well above the
    // bytes still to be read: a block without an LF is one store, and the
    // pieces of one with LFs are stored whole, their spare bytes falling
    // below the store position where the next pieces overwrite them.
    const __m128i lfBytes = _mm_set1_epi8(static_cast<char>(kLF));
    // A block moves the store position down by at most 32 bytes, so with 64
    // to spare its stores never reach a byte still to be read; the reads
    // below a block stay within the bytes of the file.
    while (end >= 32 && to - (from + end) >= 64) {
      const uint8_t* block = from + end - 16;
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfBytes)));
      if (mask == 0) {
        to -= 16;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
        end -= 16;
        continue;
      }
      int top = 16;  // the block's bytes [0, top) still to be moved
      while (mask != 0) {
        const int lf = 31 - __builtin_clz(mask);
        // The bytes after this LF, stored so that they end at `to`.
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + top - 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to - 16), piece);
        to -= top - (lf + 1);
        *--to = kLF;
        *--to = kCR;
        ++lfs;
        top = lf;
        mask &= ~(1u << lf);
      }
      const __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + top - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to - 16), rest);
      to -= top;
      end -= 16;
    }
#endif
    while (end > 0) {
      const auto* lf = static_cast<const uint8_t*>(memrchr(from, kLF, static_cast<size_t>(end)));
      const int32_t start = lf != nullptr ? static_cast<int32_t>(lf - from) + 1 : 0;
      to -= end - start;
      std::memmove(to, from + start, static_cast<size_t>(end - start));
      if (lf == nullptr) break;
      if (to - 2 < lf) return std::nullopt;
      *--to = kLF;
      *--to = kCR;
      ++lfs;
      end = start - 1;
    }
  }
  const auto placed = static_cast<int32_t>(ed.memory.data() + top.at - to);
  settlePlacedText(ed, to, placed, form, lfs, lineEnds);
  return top - placed;
}

int splitFileName(FileNameParts& parts) {
  const char* name = parts.name;
  int length = 0;
  while (length < kFileNameLimit && name[length] != 0) ++length;
  if (length >= kFileNameLimit) {
    parts.error = "Filename is too long.";
    return 1;
  }
  int lastPart = 0;  // first character after the last '/'
  for (int i = 0; i < length; ++i) {
    if (name[i] == '/') lastPart = i + 1;
  }
  // Leading dots of the last part belong to the name (".profile", "..").
  int i = lastPart;
  while (i < length && name[i] == '.') ++i;
  int dot = -1;
  for (; i < length; ++i) {
    if (name[i] == '.') {
      dot = i;
      break;
    }
  }
  const int baseLength = dot < 0 ? length : dot;
  std::memcpy(parts.base, name, static_cast<size_t>(baseLength));
  parts.base[baseLength] = 0;
  const int extensionLength = dot < 0 ? 0 : length - dot - 1;
  std::memcpy(parts.extension, name + dot + 1, static_cast<size_t>(extensionLength));
  parts.extension[extensionLength] = 0;
  std::memcpy(parts.directory, name, static_cast<size_t>(lastPart));
  parts.directory[lastPart] = 0;
  parts.error = nullptr;
  return 0;
}

uint32_t countLineEnds(Editor& ed, HugePtr start, int32_t count) {
  // An LF among the bytes with its CR before it is a CR among the bytes from
  // one earlier with its LF after it.
  return static_cast<uint32_t>(countLineEndsIn(ed.memory.data() + start.at - 1, count));
}

}  // namespace zu
