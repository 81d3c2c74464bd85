// Saving files: the range writer, Write and Block Write, Update and
// Save+exit with the .BAK backup.
#include "files/save.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "block/marker.h"
#include "files/dos_files.h"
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

void showProgress(Editor& ed, int column, const char* text, const char* name) {
  char line[2 * kScreenCols];
  std::snprintf(line, sizeof line, "%s%s", text, name);
  writeString(ed, column, kTitleRow, 'J', line);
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
  return name.substr(0, name.find('.', i)) + ".BAK";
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

// What a save writes: the whole text, or for Block Write the marked bytes.
std::optional<CommandResult> writeContent(Editor& ed, int handle, bool block) {
  if (!block) return writeText(ed, handle);
  const int32_t marker = ed.active.markerOffset;
  return writeRange(ed, handle, ed.text.textBase + marker, (ed.text.gapStart - ed.text.textBase) - marker);
}

// How a command names its failed create and shows its progress.
struct SaveTexts {
  CommandResult createFailed;
  const char* createMessage;
  int column;
  const char* progress;
  const char* name;
};

// Writes the content completely to a new file beside target and flushes it
// to disc, before anything that exists is touched. Nothing, with the new
// file's name in fresh; else the failure's result, with no new file left.
std::optional<CommandResult> writeBeside(Editor& ed, const std::string& target, std::string& fresh, bool block,
                                         const SaveTexts& texts) {
  int32_t handle = dosCreateBeside(ed, target.c_str(), fresh);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, handle);
  if (handle < 0) return fail(ed, texts.createMessage, texts.createFailed);
  showProgress(ed, texts.column, texts.progress, texts.name);
  ed.files.criticalErrorCount = 0;
  std::optional<CommandResult> failure = writeContent(ed, handle, block);
  if (!failure) failure = finishFile(ed, handle, texts.createFailed);
  if (failure) discard(ed, fresh);
  return failure;
}

// The shown failure of a rewrite in place, which left the file incomplete:
// the .BAK copy holds its former version.
CommandResult incomplete(Editor& ed, CommandResult result) {
  char text[kScreenCols + 1];
  std::snprintf(text, sizeof text, "%s File incomplete; former version in .BAK.",
                ed.files.writeFailure != nullptr ? ed.files.writeFailure : "Error writing to file.");
  return fail(ed, text, result);
}

// The old backup goes first. Nothing, or the failure's result with its
// message.
std::optional<CommandResult> deleteOldBackup(Editor& ed, const std::string& backup) {
  if (dosDelete(ed, backup.c_str()) >= 0) return std::nullopt;
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
  if (ed.files.lastDosError == kDosAccessDenied) return fail(ed, "Can't delete old .BAK file.", kDone | kFailed);
  return std::nullopt;  // usually there was no old backup
}

// Update of a file that has other names (hard links) or another owner: it
// must stay the same file. Its backup is made as a complete copy; only then
// is the file rewritten in place.
std::optional<CommandResult> saveInPlace(Editor& ed, const char* name, const std::string& target,
                                         const std::string& backup) {
  writeString(ed, kSaveProgressColumn, kTitleRow, 'J', "Renaming original file to .BAK");
  if (auto failure = deleteOldBackup(ed, backup)) return failure;
  if (dosCopy(ed, target.c_str(), backup.c_str()) < 0) {
    if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
    return fail(ed, ed.files.lastDosError == kDosDiscFull ? "Out of disc space." : "Error writing to file.",
                kDone | kFailed);
  }
  int32_t handle = dosCreate(ed, target.c_str(), 0);
  if (ed.files.criticalErrorCount != 0) return incomplete(ed, driveNotReady(ed, handle));
  if (handle < 0) return fail(ed, "Error writing to file.", kDone | kFailed);
  showWait(ed);
  showProgress(ed, kSaveProgressColumn, "Saving file ", name);
  std::optional<CommandResult> failure = writeText(ed, handle);
  if (!failure) failure = finishFile(ed, handle, kDone | kFailed);
  if (failure) return incomplete(ed, *failure);
  return std::nullopt;
}

// Update of any other file: the new text is written completely beside it
// first; then the old backup is removed, the file becomes the backup and the
// new file takes its name. At every moment the file or its backup holds a
// complete version, and a failure leaves both as they were.
std::optional<CommandResult> saveBeside(Editor& ed, const char* name, const std::string& target,
                                        const std::string& backup) {
  std::string fresh;
  const SaveTexts texts{kDone | kFailed, "Error writing to file.", kSaveProgressColumn, "Saving file ", name};
  if (auto failure = writeBeside(ed, target, fresh, false, texts)) return failure;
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
      discard(ed, fresh);
      if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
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
  return std::nullopt;
}

// Write or Block Write over a file that has other names or another owner:
// it is rewritten in place, after a copy of it was made beside it; a failed
// rewrite puts that copy back, so the file holds its former text.
CommandResult writeInPlace(Editor& ed, bool block, const std::string& target, const char* progress,
                           const char* name) {
  const std::string safety = target + ".zu-old";
  if (dosCopy(ed, target.c_str(), safety.c_str()) < 0) {
    if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
    return fail(ed, "Error creating file.", kBack | kFailed);
  }
  int32_t handle = dosCreate(ed, target.c_str(), 0);
  std::optional<CommandResult> failure;
  if (ed.files.criticalErrorCount != 0) {
    failure = driveNotReady(ed, handle);
  } else if (handle < 0) {
    failure = fail(ed, "Error creating file.", kBack | kFailed);
  } else {
    showProgress(ed, kWriteProgressColumn, progress, name);
    ed.files.criticalErrorCount = 0;
    failure = writeContent(ed, handle, block);
    if (!failure) failure = finishFile(ed, handle, kBack | kFailed);
  }
  const uint16_t count = ed.files.criticalErrorCount;
  // The former text back into the file; failing that, the copy itself
  // takes the name, so the text survives even if the file does not.
  if (failure && dosCopy(ed, safety.c_str(), target.c_str(), true) < 0) {
    dosRename(ed, safety.c_str(), target.c_str());
  }
  dosDelete(ed, safety.c_str());
  ed.files.criticalErrorCount = count;
  return failure ? *failure : kDone;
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

  // An existing file of that name is replaced without a question or backup,
  // but only once the new text is completely on disc; only regular files
  // are written.
  ed.files.criticalErrorCount = 0;
  const FileFacts facts = dosExamine(ed, answer);
  if (facts.kind == FileKind::Directory || facts.kind == FileKind::Other) {
    return fail(ed, "Error creating file.", kBack | kFailed);
  }
  const char* progress = block ? "Writing block to file " : "Writing to file ";
  if (facts.kind == FileKind::Regular && facts.shared) return writeInPlace(ed, block, facts.target, progress, answer);
  std::string fresh;
  const SaveTexts texts{kBack | kFailed, "Error creating file.", kWriteProgressColumn, progress, answer};
  if (auto failure = writeBeside(ed, facts.target, fresh, block, texts)) return *failure;
  if (dosRename(ed, fresh.c_str(), facts.target.c_str()) < 0) {
    const bool device = ed.files.criticalErrorCount != 0;
    discard(ed, fresh);
    if (device) return driveNotReady(ed);
    return fail(ed, "Error writing to file.", kBack | kFailed);
  }
  return kDone;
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
  const std::string backup = backupNameFor(facts.target);
  const bool inPlace = facts.kind == FileKind::Regular && facts.shared && backup != facts.target;
  const auto failure =
      inPlace ? saveInPlace(ed, name, facts.target, backup) : saveBeside(ed, name, facts.target, backup);
  if (failure) return *failure;
  ed.active.modified = false;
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
