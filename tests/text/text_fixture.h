// A text and its cursor written in one string, for tables of gap buffer,
// cursor and editing cases. Notation: '|' is the cursor, '^' the marker (it
// points at the byte that follows it), "\n" a CR LF line end, "<CR>" and
// "<LF>" lone CR and LF bytes; every other character stands for itself.
#pragma once

#include <string>
#include <string_view>

#include "support/editor_fixture.h"

namespace zu::test {

struct TextFixture : EditorFixture {
  using EditorFixture::EditorFixture;

  // Puts the marked text in place: lineNumber and cursorColumn follow from
  // the cursor; cursorRow is `row`, or lineNumber - 1 kept inside the
  // window when row is -1. Without '^' the marker is at offset 1.
  void load(std::string_view marked, int row = -1);
  // The text in the same notation, with the cursor, and the marker when the
  // loaded text showed one.
  std::string marked();
  bool showMarker = false;
  // Empty when the layout invariants and the cursor's column and row rules
  // hold, else what is broken.
  std::string soundness();
  // The renderer's end-of-turn rule for desiredColumn.
  void endTurn();
};

// The bytes a marked string stands for, without cursor and marker.
std::string plainText(std::string_view marked);
// Bytes back into the notation.
std::string notation(std::string_view bytes);

}  // namespace zu::test
