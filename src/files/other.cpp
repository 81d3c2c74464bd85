// File Other: a second file buffer opened beside the first, or the other
// one made active.
#include "files/other.h"

#include "files/load.h"
#include "screen/status.h"
#include "screen/windows.h"
#include "state/editor.h"
#include "text/file_buffers.h"
#include "text/gap_buffer.h"
#include "text/text_area.h"
#include "text/text_change.h"

namespace zu {

CommandResult otherCommand(Editor& ed) {
  WindowState& w = ed.windows;
  if (w.bufferCount == 2) {
    if (w.windowMode != 0) return windowCommand(ed, WindowChoice::Other);
    switchFileBuffer(ed, SwitchMode::Swap);
    return kDone;
  }
  // The new file buffer's CR, LF and end mark come out of the gap.
  if (!roomFor(ed, 5)) {
    reportInsufficientMemory(ed);
    return kDone | kFailed;
  }
  const bool twoWindows = w.windowMode != 0;
  const int32_t line = ed.active.lineNumber;
  const int32_t column = ed.text.cursorColumn;
  const int32_t row = ed.active.cursorRow;
  // The first file buffer is parked at the other window's position; the new
  // one appears in the active window.
  if (twoWindows) exchangeWindowPositions(ed);
  switchFileBuffer(ed, SwitchMode::Swap);
  CommandResult result = loadFile(ed, LoadMode::Edit);
  if (ed.files.loadDone) return result;
  // Cancelled or failed: the empty file buffer goes, the first comes back
  // with both windows where they were.
  switchFileBuffer(ed, SwitchMode::Drop);
  if (twoWindows) {
    w.otherWindowLine = line;
    w.otherWindowColumn = column;
    w.otherWindowRow = row;
    exchangeWindowPositions(ed);
    clampCursorRow(ed);
  }
  requestRedraw(ed, Redraw::Window);
  return result;
}


}  // namespace zu
