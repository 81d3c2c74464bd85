// Ctrl+Z and Ctrl+Y: a step of the history back or forward, with its
// messages and the redraw of both windows on one text.
#pragma once

namespace zu {

struct Editor;

void undoKey(Editor& ed);
void redoKey(Editor& ed);

}  // namespace zu
