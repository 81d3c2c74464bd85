// Quit: gives up the active file buffer without saving, after a No/Yes
// confirmation when it holds unsaved changes.
#include "files/journal.h"
#include "files/save.h"
#include "screen/windows.h"
#include "state/editor.h"
#include "text/file_buffers.h"

namespace zu {

CommandResult quitFileBuffer(Editor& ed, QuitStep step) {
  // "No" keeps everything as it is.
  if (step == QuitStep::No) return kDone;
  // First call on a modified file buffer: the menu asks No/Yes.
  if (ed.active.modified && step == QuitStep::Ask) return kFollowUp;
  if (ed.windows.bufferCount == 1) {
    dropJournal(ed);  // the changes are given up
    return kExit;
  }
  // Two file buffers: this one goes and the other becomes active.
  switchFileBuffer(ed, SwitchMode::Drop);
  return kDone;
}

}  // namespace zu
