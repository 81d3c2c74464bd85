// The main loop: each turn draws the position and size fields, reads one
// key, runs its command (or types its character) and updates the screen.
#include "startup/main_loop.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editing/cursor.h"
#include "editing/editing.h"
#include "editing/undo_keys.h"
#include "input/keys.h"
#include "menu/menu.h"
#include "platform/host.h"
#include "screen/render.h"
#include "screen/status.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/journal_record.h"
#include "text/text_change.h"
#include "text/undo.h"

namespace zu {

namespace {

constexpr uint8_t kShiftKeys = kShiftLeft | kShiftRight;

// The key commands of the main loop. The edits ask for their redraws through
// the text change they make; the menu's closing asks for the window.
void runCommand(Editor& ed, const TypedKey& key) {
  const bool insert = ed.edit.insertMode;
  switch (key.command) {
    case CommandCode::LineUp: lineUp(ed); break;
    case CommandCode::LineDown: lineDown(ed); break;
    case CommandCode::CharRight: moveRight(ed); break;
    case CommandCode::CharLeft: moveLeft(ed); break;
    case CommandCode::Tab:
      if (insert) {
        typeInsert(ed, kTab);
      } else {
        typeReplace(ed, kTab);
      }
      break;
    case CommandCode::Enter:
      if (insert) {
        newLineInsert(ed);
      } else {
        newLineReplace(ed);
      }
      break;
    case CommandCode::Backspace: backspace(ed); break;
    case CommandCode::ScrollDown: scrollTextDown(ed); break;
    case CommandCode::ScrollUp: scrollTextUp(ed); break;
    case CommandCode::LineStart: if (key.shift & kShiftKeys) toLineStart(ed); break;
    case CommandCode::LineEnd: if (key.shift & kShiftKeys) toLineEnd(ed); break;
    case CommandCode::TextStart: homeKey(ed); break;
    case CommandCode::TextEnd: endKey(ed); break;
    case CommandCode::PageDown: pageDown(ed); break;
    case CommandCode::PageUp: pageUp(ed); break;
    case CommandCode::InsertToggle: toggleInsertMode(ed); break;
    case CommandCode::DeleteChar: deleteChar(ed); break;
    case CommandCode::DeleteToLineEnd: deleteToLineEnd(ed); break;
    case CommandCode::OpenLine: openLine(ed); break;
    case CommandCode::DeleteLine: deleteLine(ed); break;
    case CommandCode::Menu:
      openMenu(ed, ed.quitFlag);
      drawTitleLine(ed);
      drawModeIndicator(ed);
      drawModeFlags(ed);
      if (!ed.status.messagePending) drawFileLine(ed);
      requestRedraw(ed, Redraw::Window);
      break;
    case CommandCode::WordLeft: wordLeft(ed); break;
    case CommandCode::WordRight: wordRight(ed); break;
    case CommandCode::Undo: undoKey(ed); break;
    case CommandCode::Redo: redoKey(ed); break;
    default: beep(ed); break;  // a key without a command
  }
}

}  // namespace

void mainLoopTurn(Editor& ed) {
  ed.render.redraw = Redraw::None;
  drawPositionFields(ed);
  drawSizeFields(ed);
  // A journal that cannot be written is said once, never over another message.
  if (!ed.status.messagePending && takeJournalFailure(ed)) {
    showMessage(ed, "Recovery journal cannot be written: unsaved changes are not protected.",
                MessageStay::UntilNextKey, true);
  }
  const TypedKey key = readKey(ed);
  if (ed.status.messageOverKey) {
    ed.status.messageOverKey = false;
  } else if (ed.status.messagePending) {
    ed.status.messagePending = false;
    drawFileLine(ed);
  }
  // Each key command is one step of the undo history, and so is each menu
  // command (the menu brackets its own); typed characters join into words.
  if (key.isCommand) {
    const bool ownStep = !key.is(CommandCode::Menu) && !key.is(CommandCode::Undo) && !key.is(CommandCode::Redo);
    if (ownStep) beginUndoStep(ed);
    runCommand(ed, key);
    if (ownStep) endUndoStep(ed);
  } else {
    beginTypedStep(ed, key.length == 1 && key.bytes[0] == ' ');
    if (ed.edit.insertMode) {
      typeInsertChar(ed, key.bytes, key.length);
    } else {
      typeReplaceChar(ed, key.bytes, key.length);
    }
    endUndoStep(ed);
  }
  screenUpdate(ed);
#ifdef ZU_CHECK_INVARIANTS
  // Test builds guard the buffer after every key, in every scenario and
  // end-to-end run.
  if (std::string broken = checkInvariants(ed); !broken.empty()) {
    std::fprintf(stderr, "gap buffer broken after a key: %s\n", broken.c_str());
    std::abort();
  }
#endif
}

void mainLoop(Editor& ed) {
  do {
    mainLoopTurn(ed);
  } while (ed.quitFlag == 0);
}

}  // namespace zu
