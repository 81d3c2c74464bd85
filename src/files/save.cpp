// Saving files: the range writer, Write and Block Write, Update and
// Save+exit with the .BAK backup.
#include "files/save.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "block/marker.h"
#include "files/dos_files.h"
#include "files/journal.h"
#include "files/load.h"
#include "input/prompt.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "platform/host.h"
#include "text/file_buffers.h"
#include "text/undo.h"

namespace zu {

namespace {

constexpr int kWriteProgressColumn = 11;  // after "WAIT ....." for Write and Block Write
constexpr int kSaveProgressColumn = 12;   // for Update and Save+exit
constexpr int kAnswerSize = 64;
constexpr size_t kNameMax = 255;  // bytes of one part of a name

void showProgress(Editor& ed, int column, const char* text, const char* name) {
  char line[2 * kScreenCols];
  std::snprintf(line, sizeof line, "%s%s", text, name);
  writeText(ed, column, kTitleRow, 'J', line);
}

CommandResult driveNotReady(Editor& ed, int32_t handle = -1) {
  if (handle >= 0) dosClose(ed, handle);
  ed.files.writeFailure = "Drive not ready.";
  showMessage(ed, ed.files.writeFailure, MessageStay::UntilRowRewritten);
  return kBack | kFailed;
}

// A failure message that stays as its result asks: until the next key with
// Done, until the menu rewrites the row with Back.
CommandResult fail(Editor& ed, const char* text, CommandResult result) {
  showMessage(ed, text, nextStep(result) == kDone ? MessageStay::UntilNextKey : MessageStay::UntilRowRewritten);
  return result;
}

// The whole text as its file holds it: the bytes before the cursor, then
// those after it, with the end mark when the file had one; in the file's
// form. Two ranges straight from the gap buffer (the end mark follows the
// second).
std::optional<CommandResult> writeText(Editor& ed, int handle) {
  const GapBuffer& t = ed.text;
  const TextRange ranges[] = {{t.textBase + 1, (t.gapStart - t.textBase) - 1},
                              {t.gapEnd, (t.textEnd - t.gapEnd) + (ed.active.endMarkOnDisc ? 1 : 0)}};
  return writeRanges(ed, handle, ranges, ed.active.textForm);
}

// Unix form: the text's CR LF pairs go out as LF, gathered into whole pieces.
class LineFeedWriter {
 public:
  LineFeedWriter(Editor& ed, int handle) : ed_(ed), handle_(handle) {}

  // The bytes of one range. A CR as its last byte waits for the next range,
  // which may begin with the LF of its pair.
  WriteOutcome take(const uint8_t* p, const uint8_t* end) {
    if (p == end) return WriteOutcome::Complete;
    if (crHeld_) {
      crHeld_ = false;
      if (*p != kLF) {
        if (WriteOutcome o = put(kCR); o != WriteOutcome::Complete) return o;
      }
    }
    while (p < end) {
      if (filled_ == kWritePiece) {
        if (WriteOutcome o = flush(); o != WriteOutcome::Complete) return o;
      }
      const int32_t n = std::min(static_cast<int32_t>(end - p), kWritePiece - filled_);
#if defined(__SSE2__)
      if (n >= kBulkMinimum) {
        p = takeBulk(p, n);
        continue;
      }
#endif
      const auto* cr = static_cast<const uint8_t*>(std::memchr(p, kCR, static_cast<size_t>(n)));
      const auto run = static_cast<int32_t>(cr != nullptr ? cr - p : n);
      std::memcpy(piece_ + filled_, p, static_cast<size_t>(run));
      filled_ += run;
      p += run;
      if (cr == nullptr) continue;
      ++p;  // past the CR; the piece has room for it, as the run stopped short
      if (p == end) {
        crHeld_ = true;
      } else if (*p != kLF) {
        piece_[filled_++] = kCR;
      }
    }
    return WriteOutcome::Complete;
  }

  // The rest: a CR still waiting, and the last piece.
  WriteOutcome finish() {
    if (crHeld_) {
      crHeld_ = false;
      if (WriteOutcome o = put(kCR); o != WriteOutcome::Complete) return o;
    }
    return filled_ > 0 ? flush() : WriteOutcome::Complete;
  }

 private:
#if defined(__SSE2__)
  static constexpr int32_t kBulkMinimum = 64;

  // Sixteen bytes at a time, each pair's CR left out, over the first of the
  // n bytes from p (which fit the piece) while a block and the sixteen bytes
  // after it lie among them: a block without a pair is one store, one with
  // pairs is stored in pieces of sixteen whose spare bytes the next pieces
  // overwrite. The stores stay below where the bytes taken end. Returns
  // where it stopped; the rest goes the general way.
  const uint8_t* takeBulk(const uint8_t* p, int32_t n) {
    const __m128i crs = _mm_set1_epi8(static_cast<char>(kCR));
    const __m128i lfs = _mm_set1_epi8(static_cast<char>(kLF));
    const uint8_t* q = p;
    const uint8_t* const stop = p + n - 32;
    uint8_t* w = piece_ + filled_;
    while (q <= stop) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, crs), _mm_cmpeq_epi8(next, lfs))));
      if (mask == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
        w += 16;
        q += 16;
        continue;
      }
      int start = 0;  // the block's bytes [start, 16) still to be stored
      while (mask != 0) {
        const int cr = __builtin_ctz(mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + start)));
        w += cr - start;
        start = cr + 1;
        mask &= mask - 1;
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + start)));
      w += 16 - start;
      q += 16;
    }
    filled_ = static_cast<int32_t>(w - piece_);
    return q;
  }
#endif

  WriteOutcome put(uint8_t b) {
    if (filled_ == kWritePiece) {
      if (WriteOutcome o = flush(); o != WriteOutcome::Complete) return o;
    }
    piece_[filled_++] = b;
    return WriteOutcome::Complete;
  }
  WriteOutcome flush() {
    const int32_t asked = filled_;
    filled_ = 0;
    const int32_t written = dosWriteFrom(ed_, handle_, piece_, static_cast<uint32_t>(asked));
    if (ed_.files.criticalErrorCount != 0) return WriteOutcome::DeviceFailed;
    if (written == -1) return WriteOutcome::Failed;
    if (written != asked) return WriteOutcome::Short;
    return WriteOutcome::Complete;
  }

  Editor& ed_;
  int handle_;
  int32_t filled_ = 0;
  bool crHeld_ = false;
  uint8_t piece_[kWritePiece];
};

// The backup of a file: its name without the extension, then ".BAK" (the
// name rule of splitFileName, on a name of any length).
std::string backupNameFor(const std::string& name) {
  const size_t slash = name.rfind('/');
  size_t i = slash == std::string::npos ? 0 : slash + 1;
  while (i < name.size() && name[i] == '.') ++i;
  std::string base = name.substr(0, name.find('.', i));
  // Within the 255 bytes a name may have.
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (base.size() - start > kNameMax - 4) base.resize(start + kNameMax - 4);
  return base + ".BAK";
}

bool notFound(Editor& ed) {
  return ed.files.lastDosError == kDosFileNotFound || ed.files.lastDosError == kDosPathNotFound;
}

// Flushes a file just written to disc and closes it. Nothing, or the
// failure's result with its message shown (the file closed). closeFailed is
// the result of a failed close, which differs between Write and Update.
std::optional<CommandResult> finishFile(Editor& ed, int handle, CommandResult closeFailed) {
  int32_t committed = dosCommit(ed, handle);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, handle);
  if (committed < 0) {
    const bool full = ed.files.lastDosError == kDosDiscFull;
    dosClose(ed, handle);
    ed.files.writeFailure = full ? "Out of disc space." : "Error writing to file.";
    return fail(ed, ed.files.writeFailure, kDone | kFailed);
  }
  int32_t closed = dosClose(ed, handle);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
  if (closed < 0) {
    ed.files.writeFailure = "Error writing to file.";
    return fail(ed, ed.files.writeFailure, closeFailed);
  }
  return std::nullopt;
}

// A new file that did not become the file after all is removed again.
void discard(Editor& ed, const std::string& fresh) {
  const uint16_t count = ed.files.criticalErrorCount;
  const uint16_t error = ed.files.lastDosError;
  dosDelete(ed, fresh.c_str());
  ed.files.criticalErrorCount = count;
  ed.files.lastDosError = error;
}

constexpr const char* kChangedQuestion = "File changed on disc since it was read. Overwrite? (N/Y)";
constexpr const char* kReadOnlyQuestion = "File is read-only. Overwrite? (N/Y)";

// The content of Write and Update: the whole text.
std::optional<CommandResult> wholeTextContent(Editor& ed, int handle) { return writeText(ed, handle); }

// The content of Block Write: the bytes from the marker up to the cursor.
std::optional<CommandResult> blockContent(Editor& ed, int handle) {
  const int32_t marker = ed.active.markerOffset;
  return writeRange(ed, handle, ed.text.textBase + marker, (ed.text.gapStart - ed.text.textBase) - marker);
}

void showProgressOf(Editor& ed, const WriteTexts& texts) {
  if (texts.progress != nullptr) showProgress(ed, texts.column, texts.progress, texts.name);
}

// A rename or create the file system refused (a directory the user cannot
// write, a file mounted over another, a group or attribute a new file
// cannot have): the file itself may still be written in place.
bool refused(Editor& ed) { return ed.files.criticalErrorCount == 0 && ed.files.lastDosError == kDosAccessDenied; }

// How writing beside a file ended.
enum class Beside : uint8_t {
  Made,     // the new file is complete
  Refused,  // no new file can be made there; nothing shown
  Failed,   // the failure's message shown
};

// Writes the content completely to a new file beside target and flushes it
// to disc, before anything that exists is touched. Made, with the new
// file's name in fresh; Refused (only when mayRefuse) when no new file can
// be made there; else Failed, with the failure's result in result and no
// new file left.
Beside writeBeside(Editor& ed, const std::string& target, std::string& fresh, const FileContent& content,
                   const WriteTexts& texts, bool mayRefuse, CommandResult& result) {
  int32_t handle = dosCreateBeside(ed, target.c_str(), fresh);
  if (ed.files.criticalErrorCount != 0) {
    result = driveNotReady(ed, handle);
    return Beside::Failed;
  }
  if (handle < 0) {
    if (mayRefuse && refused(ed)) return Beside::Refused;
    result = fail(ed, texts.createMessage, texts.createFailed);
    return Beside::Failed;
  }
  showProgressOf(ed, texts);
  ed.files.criticalErrorCount = 0;
  std::optional<CommandResult> failure = content(ed, handle);
  if (!failure) failure = finishFile(ed, handle, texts.createFailed);
  if (!failure) return Beside::Made;
  discard(ed, fresh);
  result = *failure;
  return Beside::Failed;
}

// Rewrites the existing file target in place with the content. Nothing, or
// the failure's result with its message shown; opened tells whether the
// file was opened (and so truncated) at all.
std::optional<CommandResult> rewrite(Editor& ed, const std::string& target, const FileContent& content,
                                     const WriteTexts& texts, bool& opened) {
  opened = false;
  int32_t handle = dosCreate(ed, target.c_str(), 0);
  opened = handle >= 0 || ed.files.criticalErrorCount != 0;
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, handle);
  if (handle < 0) return fail(ed, texts.createMessage, texts.createFailed);
  showProgressOf(ed, texts);
  ed.files.criticalErrorCount = 0;
  std::optional<CommandResult> failure = content(ed, handle);
  if (!failure) failure = finishFile(ed, handle, texts.createFailed);
  return failure;
}

// A name as a message shows it: the home directory as "~".
std::string shownName(Editor& ed, const std::string& name) {
  for (const std::string& entry : ed.host.environment()) {
    if (entry.compare(0, 5, "HOME=") != 0) continue;
    const std::string home = entry.substr(5);
    const size_t n = home.size();
    if (n > 1 && name.compare(0, n, home) == 0 && name.size() > n && name[n] == '/') return "~" + name.substr(n);
    break;
  }
  return name;
}

// The shown failure of a rewrite in place, which left the file incomplete,
// and where its former version is: ".BAK" beside it, after the failure's
// own message; else the copy's name, which needs the row.
CommandResult incomplete(Editor& ed, CommandResult result, const std::string& place, bool besideIt) {
  const std::string text =
      besideIt ? std::string(ed.files.writeFailure != nullptr ? ed.files.writeFailure : "Error writing to file.") +
                     " File incomplete; former version in .BAK."
               : "File incomplete; former version in " + shownName(ed, place) + ".";
  return fail(ed, text.c_str(), result);
}

// The old backup goes first. Nothing, or the failure's result with its
// message.
std::optional<CommandResult> deleteOldBackup(Editor& ed, const std::string& backup) {
  if (dosDelete(ed, backup.c_str()) >= 0) return std::nullopt;
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
  if (ed.files.lastDosError == kDosAccessDenied) return fail(ed, "Can't delete old .BAK file.", kDone | kFailed);
  return std::nullopt;  // usually there was no old backup
}

// Keeps the former version of target before it is rewritten in place: a
// complete copy beside it first, which only then replaces the old backup;
// where no copy can be made beside it (but the disc has room), in the
// user's state directory. Nothing, with the copy's name in place; else the
// failure's result, and nothing on disc changed.
std::optional<CommandResult> keepFormerVersion(Editor& ed, const std::string& target, const std::string& backup,
                                               std::string& place) {
  writeString(ed, kSaveProgressColumn, kTitleRow, 'J', "Renaming original file to .BAK");
  std::string copy;
  if (dosCopyBeside(ed, target.c_str(), backup.c_str(), copy) >= 0) {
    if (auto failure = deleteOldBackup(ed, backup)) {
      discard(ed, copy);
      return failure;
    }
    if (dosRename(ed, copy.c_str(), backup.c_str()) >= 0) {
      dosClearReadOnly(ed, backup.c_str());  // a backup must never block the next save
      place = backup;
      return std::nullopt;
    }
    const bool device = ed.files.criticalErrorCount != 0;
    discard(ed, copy);
    if (device) return driveNotReady(ed);
  } else if (ed.files.criticalErrorCount != 0) {
    return driveNotReady(ed);
  } else if (ed.files.lastDosError == kDosDiscFull) {
    return fail(ed, "Out of disc space.", kDone | kFailed);
  }
  if (dosKeepFormer(ed, target.c_str(), place) >= 0) return std::nullopt;
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
  return fail(ed, ed.files.lastDosError == kDosDiscFull ? "Out of disc space." : "Error writing to file.",
              kDone | kFailed);
}

// Rewrites the text's file in place, its former version kept at place. A
// failure that left the file incomplete is remembered: while the file is
// what the failure left, no later save copies it over that place.
std::optional<CommandResult> rewriteText(Editor& ed, const char* name, const std::string& target,
                                         const std::string& place, const std::string& backup) {
  showWait(ed);
  const WriteTexts texts{kDone | kFailed, "Error writing to file.", kSaveProgressColumn, "Saving file ", name};
  bool opened = false;
  const std::optional<CommandResult> failure = rewrite(ed, target, wholeTextContent, texts, opened);
  if (!failure) {
    if (place != backup) {
      const std::string text = "Former version kept in " + shownName(ed, place) + ".";
      showMessage(ed, text.c_str(), MessageStay::UntilNextKey);
    }
    return std::nullopt;
  }
  if (!opened) return failure;
  FileBufferState& a = ed.active;
  a.diskIncomplete = true;
  a.formerPlace = place;
  a.diskStamp = dosExamine(ed, target.c_str()).stamp;
  a.diskStampKnown = true;
  return incomplete(ed, *failure, place, place == backup);
}

// Update of a file that must stay the same file (other names, another owner,
// a group or attribute a new file cannot have, a directory or mount that
// refuses the rename): its backup is made as a complete copy; only then is
// the file rewritten in place.
std::optional<CommandResult> saveInPlace(Editor& ed, const char* name, const std::string& target,
                                         const std::string& backup) {
  std::string place;
  if (auto failure = keepFormerVersion(ed, target, backup, place)) return failure;
  return rewriteText(ed, name, target, place, backup);
}

// Update of any other file: the new text is written completely beside it
// first; then the old backup is removed, the file becomes the backup and the
// new file takes its name. At every moment the file or its backup holds a
// complete version, and a failure leaves both as they were. inPlace is set
// (nothing shown) when the file cannot be replaced so and must be
// rewritten in place instead.
std::optional<CommandResult> saveBeside(Editor& ed, const char* name, const FileFacts& facts,
                                        const std::string& backup, bool& inPlace) {
  inPlace = false;
  const std::string& target = facts.target;
  const bool exists = facts.kind == FileKind::Regular;
  std::string fresh;
  const WriteTexts texts{kDone | kFailed, "Error writing to file.", kSaveProgressColumn, "Saving file ", name};
  CommandResult result = kDone;
  const Beside made = writeBeside(ed, target, fresh, wholeTextContent, texts, exists && backup != target, result);
  if (made == Beside::Refused) {
    inPlace = true;
    return std::nullopt;
  }
  if (made == Beside::Failed) return result;
  showWait(ed);
  writeString(ed, kSaveProgressColumn, kTitleRow, 'J', "Renaming original file to .BAK");
  bool moved = false;
  // X.BAK is its own backup name: it is simply replaced.
  if (backup != target) {
    if (auto failure = deleteOldBackup(ed, backup)) {
      discard(ed, fresh);
      return failure;
    }
    if (dosRename(ed, target.c_str(), backup.c_str()) >= 0) {
      moved = true;
    } else if (ed.files.criticalErrorCount != 0 || !notFound(ed)) {
      // The file is there but cannot be moved aside.
      const bool device = ed.files.criticalErrorCount != 0;
      const bool writable = exists && refused(ed);
      discard(ed, fresh);
      if (device) return driveNotReady(ed);
      if (writable) {
        inPlace = true;
        return std::nullopt;
      }
      return fail(ed, "Error writing to file.", kDone | kFailed);
    }
  }
  if (dosRename(ed, fresh.c_str(), target.c_str()) < 0) {
    const bool device = ed.files.criticalErrorCount != 0;
    if (moved) dosRename(ed, backup.c_str(), target.c_str());  // the former version back under its name
    discard(ed, fresh);
    if (device) return driveNotReady(ed);
    return fail(ed, "Error writing to file.", kDone | kFailed);
  }
  if (moved) dosClearReadOnly(ed, backup.c_str());  // a backup must never block the next save
  return std::nullopt;
}

// Write over a file that must stay the same file: it is rewritten in place,
// after a copy of it was made beside it (or, where none can be, in the
// user's state directory); a failed rewrite puts that copy back, so the
// file holds its former text, and failing that the message names the copy.
CommandResult writeInPlace(Editor& ed, const std::string& target, const FileContent& content,
                           const WriteTexts& texts) {
  std::string safety;
  bool aside = false;
  if (dosCopyBeside(ed, target.c_str(), target.c_str(), safety) < 0) {
    if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
    if (ed.files.lastDosError == kDosDiscFull) return fail(ed, "Out of disc space.", texts.createFailed);
    if (dosKeepFormer(ed, target.c_str(), safety) < 0) {
      if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
      return fail(ed, ed.files.lastDosError == kDosDiscFull ? "Out of disc space." : texts.createMessage,
                  texts.createFailed);
    }
    aside = true;
  }
  bool opened = false;
  const std::optional<CommandResult> failure = rewrite(ed, target, content, texts, opened);
  const uint16_t count = ed.files.criticalErrorCount;
  bool restored = !failure || !opened;
  // The former text back into the file; failing that, the copy itself
  // takes the name, so the text survives even if the file does not.
  if (!restored) restored = dosCopy(ed, safety.c_str(), target.c_str(), true) >= 0;
  if (!restored && !aside && dosRename(ed, safety.c_str(), target.c_str()) >= 0) {
    ed.files.criticalErrorCount = count;
    return *failure;
  }
  if (restored) discard(ed, safety);
  ed.files.criticalErrorCount = count;
  if (!failure) return kDone;
  if (!restored) {
    ed.files.writeLeftIncomplete = safety;
    return incomplete(ed, *failure, safety, false);
  }
  return *failure;
}

}  // namespace

CommandResult writeFileOver(Editor& ed, const char* name, const FileContent& content, const WriteTexts& texts) {
  // An existing file of that name is replaced without a backup, but only
  // once the new content is completely on disc; only regular files are
  // written, through links to the file they lead to.
  ed.files.criticalErrorCount = 0;
  ed.files.writeLeftIncomplete.clear();
  const FileFacts facts = dosExamine(ed, name);
  if (facts.kind == FileKind::Directory || facts.kind == FileKind::Other) {
    return fail(ed, texts.createMessage, texts.createFailed);
  }
  const bool exists = facts.kind == FileKind::Regular;
  if (exists && facts.readOnly && !askNoYes(ed, kReadOnlyQuestion, kTitleRow)) return kBack;
  if (exists && facts.shared) return writeInPlace(ed, facts.target, content, texts);
  std::string fresh;
  CommandResult result = kDone;
  const Beside made = writeBeside(ed, facts.target, fresh, content, texts, exists, result);
  if (made == Beside::Refused) return writeInPlace(ed, facts.target, content, texts);
  if (made == Beside::Failed) return result;
  if (dosRename(ed, fresh.c_str(), facts.target.c_str()) < 0) {
    const bool device = ed.files.criticalErrorCount != 0;
    const bool writable = exists && refused(ed);
    discard(ed, fresh);
    if (device) return driveNotReady(ed);
    if (writable) return writeInPlace(ed, facts.target, content, texts);
    return fail(ed, "Error writing to file.", texts.createFailed);
  }
  return kDone;
}

namespace {

// The file on disc as the text last knew it: a save over it after another
// program changed it (appended, replaced, deleted, or made it) asks first.
bool changedOnDisc(const FileBufferState& a, const FileFacts& facts) {
  return a.diskStampKnown && facts.stamp != a.diskStamp;
}

// The text's file now holds the text as saved.
void recordSaved(Editor& ed, const char* name) {
  FileBufferState& a = ed.active;
  a.diskStamp = dosExamine(ed, name).stamp;
  a.diskStampKnown = true;
  a.diskIncomplete = false;
  a.formerPlace.clear();
}

}  // namespace

WriteOutcome writePieces(Editor& ed, int handle, HugePtr start, int32_t count) {
  for (;;) {
    const int32_t asked = count > kWritePiece ? kWritePiece : count;
    const int32_t written = dosWrite(ed, handle, start, static_cast<uint32_t>(asked));
    if (ed.files.criticalErrorCount != 0) return WriteOutcome::DeviceFailed;
    // -1 is a write error; fewer bytes than asked is how DOS reports a full disc.
    if (written == -1) return WriteOutcome::Failed;
    if (written != asked) return WriteOutcome::Short;
    if (count <= kWritePiece) return WriteOutcome::Complete;
    start += kWritePiece;
    count -= kWritePiece;
  }
}

WriteOutcome writePieces(Editor& ed, int handle, std::span<const TextRange> ranges, TextForm form) {
  if (form == TextForm::Dos) {
    for (const TextRange& r : ranges) {
      if (WriteOutcome o = writePieces(ed, handle, r.start, r.count); o != WriteOutcome::Complete) return o;
    }
    return WriteOutcome::Complete;
  }
  LineFeedWriter writer(ed, handle);
  for (const TextRange& r : ranges) {
    const uint8_t* p = ed.memory.data() + r.start.at;
    if (WriteOutcome o = writer.take(p, p + r.count); o != WriteOutcome::Complete) return o;
  }
  return writer.finish();
}

std::optional<CommandResult> writeRange(Editor& ed, int handle, HugePtr start, int32_t count) {
  const TextRange range[] = {{start, count}};
  return writeRanges(ed, handle, range, ed.active.textForm);
}

std::optional<CommandResult> writeRanges(Editor& ed, int handle, std::span<const TextRange> ranges, TextForm form) {
  const WriteOutcome outcome = writePieces(ed, handle, ranges, form);
  if (outcome == WriteOutcome::Complete) return std::nullopt;
  if (outcome == WriteOutcome::DeviceFailed) return driveNotReady(ed, handle);
  ed.files.writeFailure = outcome == WriteOutcome::Failed ? "Error writing to file." : "Out of disc space.";
  showMessage(ed, ed.files.writeFailure, MessageStay::UntilNextKey);
  dosClose(ed, handle);
  return kDone | kFailed;
}

CommandResult writeCommand(Editor& ed, WriteMode mode) {
  const bool block = mode == WriteMode::Block;
  if (block && checkBlock(ed) != 0) return kDone | kFailed;

  char answer[kAnswerSize] = {};
  if (!promptForText(ed, block ? "Write block to what filename?" : "Write to what filename?", answer,
                     kTitleRow)) {
    return kBack;
  }
  if (answer[0] == 0) return kDone;
  FileNameParts parts;
  parts.name = answer;
  if (splitFileName(parts) != 0) {
    showMessage(ed, parts.error, MessageStay::UntilNextKey);
    return kDone | kFailed;
  }

  // Write over the text's own file asks first, as Update does, when
  // another program changed that file since it was read or saved.
  FileBufferState& a = ed.active;
  const FileFacts facts = dosExamine(ed, answer);
  bool ownFile = false;
  if (a.diskStampKnown && a.name[0] != 0) {
    const FileFacts own = dosExamine(ed, a.name.data());
    ownFile = own.target == facts.target ||
              (facts.stamp.exists && facts.stamp.device == a.diskStamp.device && facts.stamp.inode == a.diskStamp.inode);
  }
  if (ownFile && facts.kind != FileKind::Directory && facts.kind != FileKind::Other && changedOnDisc(a, facts) &&
      !askNoYes(ed, kChangedQuestion, kTitleRow)) {
    return kBack;
  }
  const char* progress = block ? "Writing block to file " : "Writing to file ";
  const WriteTexts texts{kBack | kFailed, "Error creating file.", kWriteProgressColumn, progress, answer};
  const bool asKnown = ownFile && !changedOnDisc(a, facts);
  const CommandResult result = writeFileOver(ed, answer, block ? FileContent(blockContent) : FileContent(wholeTextContent),
                                             texts);
  if (ownFile && result == kDone) {
    recordSaved(ed, a.name.data());
  } else if (asKnown && hasFailed(result)) {
    // The file was as the text knew it, so whatever it is now is this
    // Write's doing: its former bytes put back, or left incomplete with
    // them kept aside, which no later save may copy over.
    a.diskStamp = dosExamine(ed, a.name.data()).stamp;
    if (!ed.files.writeLeftIncomplete.empty()) {
      a.diskIncomplete = true;
      a.formerPlace = ed.files.writeLeftIncomplete;
    }
  }
  return result;
}

CommandResult saveFile(Editor& ed, SaveMode mode) {
  const bool exitAfter = mode == SaveMode::SaveAndExit;
  char* name = ed.active.name.data();
  if (name[0] == 0 && !promptForText(ed, "Save as what filename?", ed.active.name, kTitleRow)) return kBack;
  if (name[0] == 0) return kDone;
  FileNameParts parts;
  parts.name = name;
  if (splitFileName(parts) != 0) {
    showMessage(ed, parts.error, MessageStay::UntilNextKey);
    ed.active.name.fill(0);
    return kDone | kFailed;
  }

  // Only a regular file (or a new name) is saved; through a chain of links
  // every step works beside the file the chain ends at, and the backup is
  // named after that file.
  ed.files.criticalErrorCount = 0;
  const FileFacts facts = dosExamine(ed, name);
  if (facts.kind == FileKind::Directory || facts.kind == FileKind::Other) {
    return fail(ed, "Error writing to file.", kDone | kFailed);
  }
  FileBufferState& a = ed.active;
  if (changedOnDisc(a, facts) && !askNoYes(ed, kChangedQuestion, kTitleRow)) return kBack;
  const bool exists = facts.kind == FileKind::Regular;
  // Still the incomplete result of a failed rewrite: its complete former
  // version waits where that failure said, and must not be replaced by it.
  const bool incompleteOnDisc = exists && a.diskIncomplete && facts.stamp == a.diskStamp;
  if (exists && facts.readOnly && !incompleteOnDisc && !askNoYes(ed, kReadOnlyQuestion, kTitleRow)) return kBack;
  const std::string backup = backupNameFor(facts.target);
  std::optional<CommandResult> failure;
  if (incompleteOnDisc) {
    failure = rewriteText(ed, name, facts.target, a.formerPlace, backup);
  } else {
    bool inPlace = exists && facts.shared && backup != facts.target;
    if (!inPlace) failure = saveBeside(ed, name, facts, backup, inPlace);
    if (inPlace) failure = saveInPlace(ed, name, facts.target, backup);
  }
  if (failure) return *failure;
  recordSaved(ed, name);
  a.modified = false;
  journalAfterSave(ed);
  markTextSaved(ed);

  if (!exitAfter) return kDone;
  if (ed.windows.bufferCount == 2) {
    // The saved file buffer is given up and the other one becomes active.
    switchFileBuffer(ed, SwitchMode::Drop);
    return kDone;
  }
  return kExit;
}

}  // namespace zu
