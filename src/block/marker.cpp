// The marker and the check that a block lies between marker and cursor.
#include "block/marker.h"

#include "screen/status.h"
#include "state/editor.h"

namespace zu {

int checkBlock(Editor& ed) {
  if (ed.active.markerOffset < ed.text.gapStart - ed.text.textBase) return 0;
  showMessage(ed, "Define block begin/end with marker and cursor.", MessageStay::UntilNextKey);
  return 1;
}

CommandResult defineMarker(Editor& ed) {
  ed.active.markerOffset = ed.text.gapStart - ed.text.textBase;
  return kDone;
}

}  // namespace zu
