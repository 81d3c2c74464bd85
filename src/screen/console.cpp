// The console set-up and restore: the terminal taken over and given back,
// the adapter chosen, the screen cleared. Start-up, the end and the shell
// use them.
#include "screen/console.h"

#include "platform/host.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/editor.h"

namespace zu {

namespace {
// DOS ends a line of its print-string service with LF CR.
constexpr const char* kNoDisplayText = "*** ZU requires 80X25 video display mode ***\n\r";
}  // namespace

bool consoleSetup(Editor& ed) {
  ed.host.consoleSetup();
  switch (ed.host.equipmentList() & 0x30) {
    case kEquipColour80:
      ed.video.colour = true;
      break;
    case kEquipMono80:
      ed.video.colour = false;
      break;
    default:
      // No 80x25 display (40x25 is refused too: nothing could be shown).
      consoleRestore(ed);
      ed.host.printString(kNoDisplayText);
      return false;
  }
  takeScreenSize(ed);
  homeCursor(ed);
  clearScreen(ed);
  return true;
}

void consoleRestore(Editor& ed) {
  homeCursor(ed);
  clearScreen(ed);
  ed.host.consoleRestore();
}

}  // namespace zu
