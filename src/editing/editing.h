// Character and line editing from the keyboard: typing in insert and replace
// mode, Tab, Enter, Del, Backspace, deleting to the line end or the whole
// line into the deleted-line buffer, opening a line, Undelete, word wrap.
#pragma once

#include <array>
#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

void typeInsert(Editor& ed, uint8_t byte);
void typeReplace(Editor& ed, uint8_t byte);
// A typed character of count bytes (a UTF-8 sequence, or one byte).
void typeInsertChar(Editor& ed, const uint8_t* bytes, int32_t count);
void typeReplaceChar(Editor& ed, const uint8_t* bytes, int32_t count);
void newLineInsert(Editor& ed);
void newLineReplace(Editor& ed);
void deleteChar(Editor& ed);
void backspace(Editor& ed);
void deleteToLineEnd(Editor& ed);
void deleteLine(Editor& ed);
void openLine(Editor& ed);
CommandResult undelete(Editor& ed);   // Done, or Done|Failed when memory was short
void toggleInsertMode(Editor& ed);
void wordWrapStep(Editor& ed);
void indentToLeftMargin(Editor& ed);

}  // namespace zu
