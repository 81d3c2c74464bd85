// Start-up and orderly end: the console set-up and restore, the command
// line, the memory plan, the first load, the first screen and the main loop.
#include "startup/startup.h"

#include <algorithm>
#include <cstring>

#include "files/emergency.h"
#include "files/journal.h"
#include "files/load.h"
#include "input/prompt.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/editor.h"
#include "text/char_class.h"
#include "input/keys.h"
#include "platform/host.h"
#include "screen/console.h"
#include "startup/main_loop.h"
#include "text/file_buffers.h"

namespace zu {

namespace {

constexpr const char* kUsageText =
    "Usage: zu [file] [/M n] [/A] [/D]\n"
    "  file       the file to edit; without it ZU asks for one\n"
    "  /M n       use n thousand bytes of memory for text (at least 20), fixed\n"
    "  /A         start with all available memory for text\n"
    "  /D         clear bit 7 of every byte read from a file\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Options may also be written with '-' (-M64, -a, -D).\n"
    "Keys: Escape or F8 opens the command menu; Ctrl+Z undoes the last step,\n"
    "Ctrl+Y redoes it.\n";
constexpr const char* kVersionText = "V1.05\n";
// DOS ends a line of its print-string service with LF CR.
constexpr const char* kNoMemoryText = "***Insufficient memory for ZU***\n\r";

// The /M (or -M) option: n thousand bytes of text area, at least 20.
int32_t memoryOption(const char* numberText, int32_t& n) {
  int16_t number = 0;
  if (parseNumberList(&number, numberText, 1) == 1) n = number;
  if (n < 20) n = 20;
  return n * 1000 + kFixedAreas;
}

}  // namespace

bool carveMemory(Editor& ed, int32_t request) {
  // A new block, all zeros, whatever the old one held.
  MemoryBlock block;
  if (!ed.host.allocateBlock(block, static_cast<size_t>(std::max(request, ed.host.availableMemory())))) return false;
  ed.memory.swap(block);
  ed.request = request;
  ed.textAreaStart = HugePtr(static_cast<uint32_t>(kFixedAreas));
  ed.text.textBase = ed.textAreaStart + 1;
  ed.block.blockLast = HugePtr(static_cast<uint32_t>(request - 1));
  ed.block.blockStart = ed.block.blockLast + 1;
  ed.text.textEnd = HugePtr(static_cast<uint32_t>(request - 1));
  return true;
}

bool isOptionArgument(const char* arg) {
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  // Every absolute path begins with '/': only the exact option forms count.
  const auto letter = upperCase(static_cast<uint8_t>(arg[1]));
  if (letter == '\0') return true;
  if (letter == 'A' || letter == 'D') return arg[2] == '\0';
  if (letter != 'M') return false;
  for (const char* p = arg + 2; *p != '\0'; ++p) {
    if (!((*p >= '0' && *p <= '9') || *p == ' ' || *p == ',' || *p == '-')) return false;
  }
  return true;
}

int32_t readArguments(Editor& ed, int argc, const char* const* argv, int32_t request) {
  int32_t n = 0;
  bool allSeen = false;
  bool nameTaken = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (isOptionArgument(arg)) {
      switch (upperCase(static_cast<uint8_t>(arg[1]))) {
        case 'M':
          if (!allSeen) {
            request = memoryOption(arg + 2, n);
            ed.fixedArea = true;
          }
          break;
        case 'D':
          ed.files.stripHighBit = true;
          break;
        case 'A':
          request = ed.host.availableMemory();
          allSeen = true;
          ed.fixedArea = false;
          break;
        default:
          break;  // unknown options are ignored without a message
      }
    } else if (!nameTaken) {
      // A name of 70 characters or more fills the 70 bytes of the field, so
      // the loader's name check refuses it; the zero after them stays.
      auto& name = ed.active.name;
      std::memcpy(name.data(), arg, std::min(std::strlen(arg), static_cast<size_t>(kNameSize)));
      nameTaken = true;
    }
  }
  return request;
}

int runEditor(Editor& ed, int argc, const char* const* argv) {
  // --help and --version answer on standard output before the console is touched.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      ed.host.printString(kUsageText);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      ed.host.printString(kVersionText);
      return 0;
    }
  }

  ed.utf8 = ed.host.utf8Text();  // the host's locale decides it once
  if (!consoleSetup(ed)) return kExitNoDisplay;
  installEmergencySave(ed);
  installJournalHandOver(ed);

  const int32_t available = ed.host.availableMemory();
  int32_t request = available - kShellReserve;
  drawTitleLine(ed);
  request = readArguments(ed, argc, argv, request);
  if (request > available) request = available;
  if (request < kMinimumRequest || !carveMemory(ed, request)) {
    consoleRestore(ed);
    ed.host.printString(kNoMemoryText);
    return kExitNoMemory;
  }

  clearFileBuffer(ed);
  placeTextCursor(ed, 0, 4);

  CommandResult result = loadFile(ed, LoadMode::Startup);
  if (ed.status.messagePending || result == (kBack | kFailed)) {
    // The loader's message stays until the first key; the text it may have
    // read stays too, but without the name it came from.
    beep(ed);
    ed.active.name[0] = '\0';
    ed.status.messagePending = true;
  }
  const bool named = ed.active.name[0] != '\0';
  if (!named) prepareJournal(ed, JournalBase{});

  auto drawScreen = [&ed] {
    drawTitleLine(ed);
    screenUpdate(ed);
    if (!ed.status.messagePending) drawFileLine(ed);
    drawModeIndicator(ed);
    drawModeFlags(ed);
  };
  drawScreen();
  // A journal that the file's last editor left is offered over its text.
  if (named && offerRecovery(ed)) drawScreen();

  mainLoop(ed);
  endJournals(ed);
  consoleRestore(ed);
  return ed.exitStatus;
}

}  // namespace zu
