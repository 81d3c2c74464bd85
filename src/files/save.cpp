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
#include "startup/editor.h"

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

int driveNotReady(Editor& ed, int32_t handle = -1) {
  if (handle >= 0) dosClose(ed, handle);
  showMenuError(ed, "Drive not ready.");
  return kBack | kFailed;
}

// The whole text as a file holds it: the bytes before the cursor, then those
// after it with the end mark. Two ranges straight from the gap buffer.
int writeText(Editor& ed, int handle) {
  const GapBuffer& t = ed.text;
  int r = writeRange(ed, handle, t.textBase + 1, (t.gapStart - t.textBase) - 1);
  if (r != 0) return r;
  return writeRange(ed, handle, t.gapEnd, (t.textEnd - t.gapEnd) + 1);
}

// Save+exit with two file buffers in use: the saved one is given up and the
// other one becomes active. That switch of file buffers belongs to the
// windows unit; until it offers the drop, the saved file buffer stays active.
void dropSavedFileBuffer(Editor&) {}

}  // namespace

int writeRange(Editor& ed, int handle, HugePtr start, int32_t count) {
  int32_t written = 0;
  int32_t asked = 0;
  for (;;) {
    asked = count > kWritePiece ? kWritePiece : count;
    written = dosWrite(ed, handle, start, static_cast<uint32_t>(asked));
    if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, handle);
    if (written != asked) break;
    if (count <= kWritePiece) return 0;
    start += kWritePiece;
    count -= kWritePiece;
  }
  // -1 is a write error; fewer bytes than asked is how DOS reports a full disc.
  showError(ed, written == -1 ? "Error writing to file." : "Out of disc space.");
  dosClose(ed, handle);
  ed.status.messagePending = true;
  return kDone | kFailed;
}

int writeCommand(Editor& ed, char selector) {
  const bool block = selector == 'B';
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
    showError(ed, parts.error);
    return kDone | kFailed;
  }

  // An existing file of that name is replaced without a question or backup.
  ed.files.criticalErrorCount = 0;
  int32_t handle = dosCreate(ed, answer, 0);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, handle);
  if (handle < 0) {
    showMenuError(ed, "Error creating file.");
    return kBack | kFailed;
  }
  showProgress(ed, kWriteProgressColumn, block ? "Writing block to file " : "Writing to file ", answer);
  ed.files.criticalErrorCount = 0;
  int r;
  if (block) {
    const int32_t marker = ed.active.markerOffset;
    r = writeRange(ed, handle, ed.text.textBase + marker, (ed.text.gapStart - ed.text.textBase) - marker);
  } else {
    r = writeText(ed, handle);
  }
  if (r != 0) return r;
  int32_t closed = dosClose(ed, handle);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
  if (closed < 0) {
    showMenuError(ed, "Error writing to file.");
    return kBack | kFailed;
  }
  return kDone;
}

int saveFile(Editor& ed, const char* menuPath) {
  const bool exitAfter = menuPath[0] != 0 && menuPath[1] == 'S';
  char* name = ed.active.name.data();
  if (name[0] == 0 && !promptForText(ed, "Save as what filename?", name, kTitleRow)) return kBack;
  if (name[0] == 0) return kDone;
  FileNameParts parts;
  parts.name = name;
  if (splitFileName(parts) != 0) {
    showError(ed, parts.error);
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
      showError(ed, "Can't delete old .BAK file.");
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
      showError(ed, "Error writing to file.");
      return kDone | kFailed;
    }
  }
  int32_t handle = dosCreate(ed, name, 0);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed, handle);
  if (handle < 0) {
    showError(ed, "Error writing to file.");
    return kDone | kFailed;
  }

  showWait(ed);
  showProgress(ed, kSaveProgressColumn, "Saving file ", name);
  int r = writeText(ed, handle);
  if (r != 0) return r;
  int32_t closed = dosClose(ed, handle);
  if (ed.files.criticalErrorCount != 0) return driveNotReady(ed);
  if (closed < 0) {
    showError(ed, "Error writing to file.");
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
