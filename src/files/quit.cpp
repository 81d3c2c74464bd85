// Quit: gives up the active file buffer without saving, after a No/Yes
// confirmation when it holds unsaved changes.
#include <cstring>

#include "files/save.h"
#include "menu/menu.h"
#include "startup/editor.h"

namespace zu {

int quitFileBuffer(Editor& ed, const char* menuPath) {
  // "No" keeps everything as it is.
  if (std::strcmp(menuPath, "FQ$N") == 0) return kDone;
  // First call on a modified file buffer: the menu asks No/Yes.
  if (ed.active.modified && std::strcmp(menuPath, "FQ") == 0) return kFollowUp;
  if (ed.windows.bufferCount == 1) return kExit;
  // Two file buffers: this one is to be dropped and the other made active.
  // The file buffer switch does not exist yet, so nothing happens here.
  return kDone;
}

}  // namespace zu
