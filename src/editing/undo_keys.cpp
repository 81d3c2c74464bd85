// Ctrl+Z and Ctrl+Y.
#include "editing/undo_keys.h"

#include "screen/render.h"
#include "screen/status.h"
#include "screen/windows.h"
#include "state/editor.h"
#include "text/file_buffers.h"
#include "text/text_change.h"
#include "text/undo.h"

namespace zu {

namespace {

void playStep(Editor& ed, bool back) {
  switch (back ? undoStep(ed) : redoStep(ed)) {
    case UndoOutcome::Nothing:
      showMessage(ed, back ? "Nothing to undo." : "Nothing to redo.", MessageStay::UntilNextKey, true);
      return;
    case UndoOutcome::NoRoom:
      reportInsufficientMemory(ed);
      return;
    case UndoOutcome::Done:
      break;
  }
  // A step may reach any line: another window on this text shows the result
  // at once, on its own line, as the menu's closing refresh draws it.
  if (bothWindowsShowThisBuffer(ed)) {
    windowCommand(ed, WindowChoice::Other);
    requestRedraw(ed, Redraw::Window);
    screenUpdate(ed);
    windowCommand(ed, WindowChoice::Other);
  }
  requestRedraw(ed, Redraw::Window);
}

}  // namespace

void undoKey(Editor& ed) { playStep(ed, true); }
void redoKey(Editor& ed) { playStep(ed, false); }

}  // namespace zu
