// The emergency save: when the terminal hangs up or the program is told to
// terminate, every modified file buffer is written to a ".save" file first.
#pragma once

namespace zu {

struct Editor;

// Registers the emergency save as the host's termination handler.
void installEmergencySave(Editor& ed);

// Writes every modified file buffer to a new file named after it with ".save"
// appended (".save.1", ".save.2", ... when that exists; "zu.<pid>.save" in
// the current directory for an unnamed one, or when the file's own directory
// takes no new file). Existing files are never touched.
void emergencySave(Editor& ed);

}  // namespace zu
