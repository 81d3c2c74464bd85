// The console set-up and restore.
#pragma once

namespace zu {

struct Editor;

constexpr int kExitNoDisplay = 2;  // the exit status without an 80x25 display

// Console set-up; returns false when the display was refused (the message
// has then been printed and the console restored).
bool consoleSetup(Editor& ed);
void consoleRestore(Editor& ed);

}  // namespace zu
