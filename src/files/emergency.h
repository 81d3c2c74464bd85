// The emergency save: when the terminal hangs up or the program is told to
// terminate, every modified file buffer is written to a ".save" file first.
#pragma once

namespace zu {

struct Editor;

// Registers the emergency save as the host's termination handler.
void installEmergencySave(Editor& ed);

}  // namespace zu
