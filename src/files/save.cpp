// Saving files: the range writer, Write and Block Write, Update and
// Save+exit with the .BAK backup.
#include "files/save.h"

#include <cstdio>

#include "block/marker.h"
#include "files/dos_files.h"
#include "files/load.h"
#include "menu/menu.h"
#include "menu/prompt.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "editor.h"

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
  showMessage(ed, "Drive not ready.", MessageStay::UntilRowRewritten);
  return kBack | kFailed;
}

// The whole text as a file holds it: the bytes before the cursor, then those
// after it with the end mark. Two ranges straight from the gap buffer.
std::optional<CommandResult> writeText(Editor& ed, int handle) {
  const GapBuffer& t = ed.text;
  if (auto failure = writeRange(ed, handle, t.textBase + 1, (t.gapStart - t.textBase) - 1)) return failure;
  return writeRange(ed, handle, t.gapEnd, (t.textEnd - t.gapEnd) + 1);
}

// Save+exit with two file buffers in use: the saved one is given up and the
// other one becomes active. That switch of file buffers belongs to the
// windows unit; until it offers the drop, the saved file buffer stays active.
void dropSavedFileBuffer(Editor&) {}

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

std::optional<CommandResult> writeRange(Editor& ed, int handle, HugePtr start, int32_t count) {
  const WriteOutcome outcome = writePieces(ed, handle, start, count);
  if (outcome == WriteOutcome::Complete) return std::nullopt;
  if (outcome == WriteOutcome::DeviceFailed) return driveNotReady(ed, handle);
  showMessage(ed, outcome == WriteOutcome::Failed ? "Error writing to file." : "Out of disc space.",
              MessageStay::UntilNextKey);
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

  // An existing file of that name is replaced without a question or backup.
  ed.files.criticalErrorCount = 0;
  int32_t handle = dosCreate(ed, answer, 0);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, handle);
  if (handle < 0) {
    showMessage(ed, "Error creating file.", MessageStay::UntilRowRewritten);
    return kBack | kFailed;
  }
  showProgress(ed, kWriteProgressColumn, block ? "Writing block to file " : "Writing to file ", answer);
  ed.files.criticalErrorCount = 0;
  std::optional<CommandResult> failure;
  if (block) {
    const int32_t marker = ed.active.markerOffset;
    failure = writeRange(ed, handle, ed.text.textBase + marker, (ed.text.gapStart - ed.text.textBase) - marker);
  } else {
    failure = writeText(ed, handle);
  }
  if (failure) return *failure;
  int32_t closed = dosClose(ed, handle);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
  if (closed < 0) {
    showMessage(ed, "Error writing to file.", MessageStay::UntilRowRewritten);
    return kBack | kFailed;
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
  char backup[kNameSize + 8];
  std::snprintf(backup, sizeof backup, "%s.BAK", parts.base);

  // The version on disc becomes the backup.
  ed.files.criticalErrorCount = 0;
  writeString(ed, kSaveProgressColumn, kTitleRow, 'J', "Renaming original file to .BAK");
  if (dosDelete(ed, backup) < 0) {
    if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
    if (ed.files.lastDosError == kDosAccessDenied) {
      showMessage(ed, "Can't delete old .BAK file.", MessageStay::UntilNextKey);
      return kDone | kFailed;
    }
    // Usually there was no old backup.
  }
  if (dosRename(ed, name, backup) < 0) {
    if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
    // Not found: a new file, nothing to keep. Any other failure means the
    // file is there but cannot be moved aside; the create would truncate the
    // only copy, and a save failing after that would lose it. Write (to the
    // same name) remains the way to overwrite it without a backup.
    if (ed.files.lastDosError != kDosFileNotFound && ed.files.lastDosError != kDosPathNotFound) {
      showMessage(ed, "Error writing to file.", MessageStay::UntilNextKey);
      return kDone | kFailed;
    }
  }
  int32_t handle = dosCreate(ed, name, 0);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, handle);
  if (handle < 0) {
    showMessage(ed, "Error writing to file.", MessageStay::UntilNextKey);
    return kDone | kFailed;
  }

  showWait(ed);
  showProgress(ed, kSaveProgressColumn, "Saving file ", name);
  if (auto failure = writeText(ed, handle)) return *failure;
  int32_t closed = dosClose(ed, handle);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
  if (closed < 0) {
    showMessage(ed, "Error writing to file.", MessageStay::UntilNextKey);
    return kDone | kFailed;
  }
  ed.active.modified = false;

  if (!exitAfter) return kDone;
  if (ed.windows.bufferCount == 2) {
    dropSavedFileBuffer(ed);
    return kDone;
  }
  return kExit;
}

}  // namespace zu
