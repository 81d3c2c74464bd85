// The emergency save: the text of every modified file buffer goes to a new
// ".save" file when the program is ended from outside. The real files are
// never written, and nothing that exists is replaced.
#include "files/emergency.h"

#include <cstdio>
#include <cstring>

#include "files/dos_files.h"
#include "files/save.h"
#include "editor.h"

namespace zu {

namespace {

constexpr int kLastNumber = 999;  // name.save.999 is the last one tried

// One stretch of text to write.
struct Range {
  HugePtr start;
  int32_t count;
};

bool writeAll(Editor& ed, int handle, Range r) {
  return writePieces(ed, handle, r.start, r.count) == WriteOutcome::Complete;
}

// A new file name.save, or name.save.N for the first N free; -1 when none
// can be made.
int32_t createSaveFile(Editor& ed, const char* name) {
  char candidate[kNameSize + 32];
  for (int n = 0; n <= kLastNumber; ++n) {
    if (n == 0) {
      std::snprintf(candidate, sizeof candidate, "%s.save", name);
    } else {
      std::snprintf(candidate, sizeof candidate, "%s.save.%d", name, n);
    }
    int32_t handle = dosCreateNew(ed, candidate);
    if (handle >= 0) return handle;
    if (ed.files.lastDosError != kDosFileExists) return -1;
  }
  return -1;
}

// Writes one file buffer's text (two ranges, the second ending with the end
// mark, as Update would write it) to its emergency file.
void saveText(Editor& ed, const std::array<char, kNameSize + 1>& nameField, Range before, Range after) {
  char name[kNameSize + 1] = {};
  std::memcpy(name, nameField.data(), kNameSize);
  char unnamed[32];
  std::snprintf(unnamed, sizeof unnamed, "zu.%d", ed.host.processId());

  ed.files.criticalErrorCount = 0;
  int32_t handle = name[0] != 0 ? createSaveFile(ed, name) : -1;
  if (handle < 0) handle = createSaveFile(ed, unnamed);
  if (handle < 0) return;
  if (writeAll(ed, handle, before)) writeAll(ed, handle, after);
  dosClose(ed, handle);
}

}  // namespace

void emergencySave(Editor& ed) {
  const GapBuffer& t = ed.text;
  if (ed.active.modified) {
    saveText(ed, ed.active.name, Range{t.textBase + 1, (t.gapStart - t.textBase) - 1},
             Range{t.gapEnd, (t.textEnd - t.gapEnd) + 1});
  }
  // The parked file buffer's text lies compacted in the text area: CR, LF,
  // its bytes, its end mark; below the active text (end mark just under the
  // active one's CR) or above it (end mark just under the block buffer).
  const FileBuffer& parked = ed.windows.saveArea;
  if (ed.windows.bufferCount == 2 && parked.state.modified) {
    const HugePtr first = ed.windows.parkedStart + 2;
    const HugePtr endMark = ed.windows.parkedStart < t.textBase ? t.textBase - 2 : ed.block.blockStart - 1;
    saveText(ed, parked.state.name, Range{first, 0}, Range{first, (endMark - first) + 1});
  }
}

void installEmergencySave(Editor& ed) {
  ed.host.setTerminationHandler([&ed] { emergencySave(ed); });
}

}  // namespace zu
