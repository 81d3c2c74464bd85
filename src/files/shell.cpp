// File Command. The text area is compacted so that the gap lies at its top
// while the command processor runs, and moved back afterwards: the round
// trip of both texts and the block buffer runs on every call, even though
// the memory block is never really shrunk on this host.
#include "files/shell.h"

#include <string>

#include "state/editor.h"
#include "files/emergency.h"
#include "files/profile.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/gap_buffer.h"
#include "platform/host.h"
#include "screen/console.h"
#include "text/text_change.h"

namespace zu {

namespace {

enum class ShellStatus { None, NoComspec, CannotStart, DriveNotReady, NoMemory, DirectoryLost };

const char* messageOf(ShellStatus s) {
  switch (s) {
    case ShellStatus::NoComspec: return "No COMSPEC in environment string.";
    case ShellStatus::CannotStart: return "Error shelling to command processor.";
    case ShellStatus::DriveNotReady: return "Drive not ready.";
    case ShellStatus::NoMemory: return "Insufficient memory.";
    case ShellStatus::DirectoryLost: return "Error re-setting the default directory.";
    case ShellStatus::None: break;
  }
  return "";
}

// The host's command processors do not know EXIT in capitals.
constexpr const char* kHint = "Type exit to return to editor.\r\n\n";

void noteDeviceFailure(Editor& ed, const DosResult& r) {
  if (r.deviceFailure) ++ed.files.criticalErrorCount;
}

}  // namespace

CommandResult shellCommand(Editor& ed) {
  ShellStatus status = ShellStatus::None;
  ed.files.criticalErrorCount = 0;
  const char* comspec = findEnvironmentValue(ed, "COMSPEC");
  if (comspec == nullptr) {
    showMessage(ed, messageOf(ShellStatus::NoComspec), MessageStay::UntilNextKey);
    return kDone | kFailed;
  }
  const std::string program = comspec;  // the environment may be rebuilt meanwhile

  // The gap to the top of the text area; no position changes.
  GapBuffer& t = ed.text;
  const int32_t size = (ed.block.blockLast + 1) - t.gapEnd;
  hugeMove(ed, t.gapEnd, t.gapStart, size);
  // The editor may be ended while the command processor runs (a hang-up,
  // a shutdown's SIGTERM): the text goes back in its place, then the
  // emergency save writes it.
  ed.host.setTerminationHandler([&ed, size] {
    hugeMove(ed, ed.text.gapStart, ed.text.gapEnd, size);
    return emergencySave(ed);
  });

  consoleRestore(ed);
  std::string directory;
  const DosResult cwd = ed.host.dosCurrentDirectory(directory);
  noteDeviceFailure(ed, cwd);
  if (ed.files.criticalErrorCount != 0) {
    status = ShellStatus::DriveNotReady;
  } else {
    // The terminal's own screen is cleared and given the hint only for a
    // program that can start: after a failure it still shows what it did
    // before the editor, once the editor has ended.
    DosResult run = ed.host.dosProgramCheck(program.c_str());
    noteDeviceFailure(ed, run);
    if (run.value >= 0) {
      ed.host.clearConsole();
      ed.host.printString(kHint);
      run = ed.host.dosExecute(program.c_str());
      noteDeviceFailure(ed, run);
      if (run.value < 0) ed.host.clearConsole();  // no command processor: no hint
    }
    if (run.value < 0) {
      status = run.error == kDosInsufficientMemory ? ShellStatus::NoMemory : ShellStatus::CannotStart;
    } else if (cwd.value >= 0) {
      // A directory removed meanwhile cannot be the current one again.
      const DosResult back = ed.host.dosChangeDirectory(("/" + directory).c_str());
      noteDeviceFailure(ed, back);
      if (back.value < 0) status = ShellStatus::DirectoryLost;
    }
  }

  const bool display = consoleSetup(ed);
  ed.keys.capsShown = false;
  hugeMove(ed, t.gapStart, t.gapEnd, size);
  installEmergencySave(ed);
  if (!display) {
    // The terminal cannot show the editor any more (made too small inside
    // the shell, or gone): the texts are kept before the program ends.
    emergencySave(ed);
    ed.exitStatus = kExitNoDisplay;
    return kExit;
  }
  keepCursorRowsInWindows(ed);  // the terminal may have changed its size meanwhile
  if (ed.windows.windowMode != 0) {
    drawSeparator(ed);
    windowCommand(ed, WindowChoice::Other);
    requestRedraw(ed, Redraw::Window);
    screenUpdate(ed);
    windowCommand(ed, WindowChoice::Other);
  }

  if (status == ShellStatus::None && ed.files.criticalErrorCount == 0) return kDone;
  if (ed.files.criticalErrorCount != 0) status = ShellStatus::DriveNotReady;
  showMessage(ed, messageOf(status), MessageStay::UntilNextKey);
  return kDone | kFailed;
}

}  // namespace zu
