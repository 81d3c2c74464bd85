// A fresh editor on the scripted host for tests: memory carved, the file
// buffer cleared, optionally holding a text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scripted_host.h"
#include "state/editor.h"

namespace zu::test {

struct EditorFixture {
  explicit EditorFixture(int32_t available = 1000000);
  ScriptedHost host;
  Editor ed;

  // Replaces the text with `content`, cursor at the start of line 1
  // (CR LF line ends are written as they stand in `content`).
  void setText(std::string_view content);
  // The whole text, before and after the cursor.
  std::string text();
  // Offset of the cursor from the first text byte (0 = start of text).
  int32_t cursorIndex();
};

}  // namespace zu::test
