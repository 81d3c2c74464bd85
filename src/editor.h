// The editor record: one instance of every piece of the editor's state, made
// once at start-up (or by a test) and handed to every routine. The platform
// is reached through it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "block/marker.h"
#include "files/dos_files.h"
#include "menu/menu.h"
#include "menu/settings.h"
#include "platform/host.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "search/search.h"
#include "startup/keys.h"
#include "text/editing.h"
#include "text/gap_buffer.h"
#include "text/zeroed_block.h"

namespace zu {

constexpr int kReplacementSize = 70;
constexpr int kSearchSize = 70;

struct Editor {
  explicit Editor(Host& h) : host(h) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Host& host;

  // The one memory block; HugePtr values index it. Sized at start-up to the
  // host's available memory.
  std::vector<uint8_t, ZeroedBlockAllocator<uint8_t>> memory;
  int32_t request = 0;         // R: bytes of the block in use (fixed areas + text area)
  HugePtr textAreaStart;       // first byte of the text area

  GapBuffer text;              // the active text's positions
  FileBufferState active;      // the active file buffer (name, position, settings)
  EditState edit;              // insert mode, deleted-line buffer
  KeyState keys;               // repeat count, CAPS indicator
  VideoState video;            // adapter choice
  StatusState status;          // messagePending
  RenderState render;          // window shadow, redraw requests
  WindowState windows;         // window layout, second file buffer
  SettingsState settingsState; // global tab stop list
  MenuState menu;              // selected items
  BlockState block;            // block buffer bounds
  FileState files;             // DOS error state, /D, load-done

  std::array<char, kReplacementSize> replacement{};  // Replace's replacement string
  std::array<char, kSearchSize> searchString{};      // Search's string
  SearchState search;                                // the last forward result

  bool utf8 = false;           // the text is UTF-8 (the host's locale), else one byte a character
  int quitFlag = 0;            // set by the menu when the program is to end
  int exitStatus = 0;          // the status runEditor ends with (File Command may set it)
};

}  // namespace zu
