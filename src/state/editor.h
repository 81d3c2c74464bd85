// The editor record: one instance of every piece of the editor's state, made
// once at start-up (or by a test) and handed to every routine. The platform
// is reached through it.
#pragma once

#include <cstdint>

#include "state/block.h"
#include "state/file_buffer.h"
#include "state/files.h"
#include "state/huge_ptr.h"
#include "state/journal.h"
#include "state/keys.h"
#include "state/menu.h"
#include "state/screen.h"
#include "state/search.h"
#include "state/settings.h"
#include "state/text.h"
#include "state/undo.h"
#include "state/zeroed_block.h"

namespace zu {

class Host;

struct Editor {
  explicit Editor(Host& h) : host(h) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Host& host;

  // The one memory block; HugePtr values index it. Sized at start-up to the
  // host's available memory; it grows (and moves) when the text area does.
  MemoryBlock memory;
  int32_t request = 0;         // R: bytes of the block in use (fixed areas + text area)
  bool fixedArea = false;      // /M n: the text area keeps its size, and every refusal for room
  HugePtr textAreaStart;       // first byte of the text area

  GapBuffer text;              // the active text's positions
  ColumnTrail columns;         // what the column count knows of the cursor's line
  FileBufferState active;      // the active file buffer (name, position, settings)
  UndoState undo;              // each file buffer's history of steps, outside the text area
  EditState edit;              // insert mode, deleted-line buffer
  KeyState keys;               // repeat count, CAPS indicator
  VideoState video;            // adapter choice
  ScreenSize screen;           // rows and columns of the screen
  StatusState status;          // messagePending
  RenderState render;          // window shadow, redraw request
  WindowState windows;         // window layout, second file buffer
  SettingsState settingsState; // global tab stop list
  MenuState menu;              // selected items
  BlockState block;            // block buffer bounds
  FileState files;             // DOS error state, /D, load-done
  SearchState search;          // search and replacement strings, the last forward result
  JournalPair journals;        // the recovery journal of each file buffer

  bool utf8 = false;           // the text is UTF-8 (the host's locale), else one byte a character
  int quitFlag = 0;            // set by the menu when the program is to end
  int exitStatus = 0;          // the status runEditor ends with (File Command may set it)
};

}  // namespace zu
