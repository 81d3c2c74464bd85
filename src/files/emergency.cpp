// The emergency save: the text of every modified file buffer goes to a new
// ".save" file when the program is ended from outside. The real files are
// never written, nothing that exists is replaced, and a file that could not
// be written completely is never left as the only result.
#include "files/emergency.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/dos_files.h"
#include "files/save.h"
#include "state/editor.h"
#include "platform/host.h"

namespace zu {

namespace {

constexpr int kLastNumber = 999;  // name.save.999 is the last one tried

// Writes the text completely, in its file's form, to a new file base.save,
// or base.save.N for the first N free, flushed to disc; a file that could not
// be written completely is removed again. True with its name in made.
bool saveAs(Editor& ed, const std::string& base, std::span<const TextRange> text, TextForm form,
            std::string& made) {
  for (int n = 0; n <= kLastNumber; ++n) {
    std::string candidate = base + ".save";
    if (n > 0) candidate += "." + std::to_string(n);
    ed.files.criticalErrorCount = 0;
    int32_t handle = dosCreateNew(ed, candidate.c_str());
    if (handle < 0) {
      if (ed.files.lastDosError == kDosFileExists && ed.files.criticalErrorCount == 0) continue;
      return false;
    }
    bool complete = writePieces(ed, handle, text, form) == WriteOutcome::Complete && dosCommit(ed, handle) >= 0;
    complete = dosClose(ed, handle) >= 0 && complete && ed.files.criticalErrorCount == 0;
    if (complete) {
      made = candidate;
      return true;
    }
    dosDelete(ed, candidate.c_str());
    return false;
  }
  return false;
}

// Writes one file buffer's text (two ranges, the second followed by the end
// mark when its file had one, in its file's form, as Update would write it)
// to its emergency file: next to the text, else in each spare directory in
// turn. Returns the line of the report.
std::string saveText(Editor& ed, const FileBufferState& state, TextRange before, TextRange after) {
  const std::string name(state.name.data(), strnlen(state.name.data(), state.name.size()));
  if (state.endMarkOnDisc) ++after.count;
  const TextRange text[] = {before, after};
  // In a spare place a named text keeps its file's name; an unnamed one is
  // named after the process.
  const size_t slash = name.rfind('/');
  const std::string spareName = name.empty()                  ? "zu." + std::to_string(ed.host.processId())
                                : slash == std::string::npos ? name
                                                              : name.substr(slash + 1);
  std::string made;
  bool saved = !name.empty() && saveAs(ed, name, text, state.textForm, made);
  for (const std::string& dir : ed.host.spareDirectories()) {
    if (saved) break;
    saved = saveAs(ed, dir.empty() ? spareName : dir + "/" + spareName, text, state.textForm, made);
  }
  const std::string what = name.empty() ? "The un-named text" : "The text of " + name;
  return saved ? what + " was saved in " + made + "\n" : what + " could not be saved.\n";
}

}  // namespace

std::string emergencySave(Editor& ed) {
  const GapBuffer& t = ed.text;
  std::string report;
  if (ed.active.modified) {
    report += saveText(ed, ed.active, TextRange{t.textBase + 1, (t.gapStart - t.textBase) - 1},
                       TextRange{t.gapEnd, t.textEnd - t.gapEnd});
  }
  // The parked file buffer's text lies compacted in the text area: CR, LF,
  // its bytes, its end mark; below the active text (end mark just under the
  // active one's CR) or above it (end mark just under the block buffer).
  const FileBuffer& parked = ed.windows.saveArea;
  if (ed.windows.bufferCount == 2 && parked.state.modified) {
    const HugePtr first = ed.windows.parkedStart + 2;
    const HugePtr endMark = ed.windows.parkedStart < t.textBase ? t.textBase - 2 : ed.block.blockStart - 1;
    report += saveText(ed, parked.state, TextRange{first, 0}, TextRange{first, endMark - first});
  }
  return report;
}

void installEmergencySave(Editor& ed) {
  ed.host.setTerminationHandler([&ed] { return emergencySave(ed); });
}

}  // namespace zu
