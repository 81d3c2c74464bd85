// The main loop: status fields, one key, its command, the screen update.
#pragma once

namespace zu {

struct Editor;

// One turn of the main loop.
void mainLoopTurn(Editor& ed);

// The main loop; returns when the quit flag is set.
void mainLoop(Editor& ed);

}  // namespace zu
