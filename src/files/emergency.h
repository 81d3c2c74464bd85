// The emergency save: when the terminal hangs up or the program is told to
// terminate, every modified file buffer is written to a ".save" file first.
#pragma once

#include <string>

namespace zu {

struct Editor;

// Registers the emergency save as the host's termination handler.
void installEmergencySave(Editor& ed);

// Writes every modified file buffer to a new file named after it with ".save"
// appended (".save.1", ".save.2", ... when that exists). An unnamed one, or
// one whose own directory takes no complete file (read-only, full), goes to
// "zu.<pid>.save" in the host's spare directories in turn: the current
// directory, the home directory, the temporary directory. Existing files are
// never touched. Returns the report of where each text went, one line each.
std::string emergencySave(Editor& ed);

}  // namespace zu
