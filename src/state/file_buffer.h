// The record of one file buffer: the active one lives in the editor record,
// the parked one in the save area with its cursor offset.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/file_stamp.h"
#include "state/settings.h"
#include "state/text_form.h"

namespace zu {

constexpr int kNameSize = 70;  // 69 characters and the terminating zero

struct FileBufferState {
  // Current file name, empty when unnamed. One byte more than the field, so
  // a command-line name that fills all 70 bytes (and is refused as too long)
  // is still followed by a zero.
  std::array<char, kNameSize + 1> name{};
  bool modified = false;               // unsaved changes; set by every edit, cleared by save and Edit
  int32_t lineNumber = 1;              // 1-based line of the cursor
  int32_t markerOffset = 1;            // the marker, as an offset from textBase
  int32_t cursorRow = 0;               // window row of the cursor's line
  int32_t viewLeft = 0;                // first text column shown
  int32_t viewRight = 79;              // the last text column shown: viewLeft + the width - 1
  int32_t lastCursorRow = 0;           // cursorRow at the last screen update
  int32_t desiredColumn = 0;           // column aimed at by vertical moves
  int32_t lastLineNumber = 1;          // lineNumber at the last screen update
  int32_t lastViewLeft = 0;            // viewLeft at the last screen update
  Settings settings;                   // tabs, margins, modes (profile contents)
  // The file's form and whether it closed with 0x1A, as Edit or the start-up
  // load found it; the saves write it back so. A new, unnamed or emptied
  // file buffer is a Unix file without an end mark.
  TextForm textForm = TextForm::Unix;
  bool endMarkOnDisc = false;
  // What the file was when it was read or last saved (not known for an
  // unnamed text or a name taken by "Save as"): a save over a file that is
  // no longer that one asks first.
  FileStamp diskStamp;
  bool diskStampKnown = false;
  // A rewrite in place failed: while the file is still what that rewrite
  // left (diskStamp), it is incomplete, formerPlace holds its last complete
  // version, and no save may copy the incomplete file over that.
  bool diskIncomplete = false;
  std::string formerPlace;
};

struct FileBuffer {
  int32_t cursorOffset = 0;  // distance from textBase - 1 to gapStart, written when parked
  FileBufferState state;
};

}  // namespace zu
