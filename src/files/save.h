// Saving files: the range writer, Write and Block Write, Update and
// Save+exit with the .BAK backup, and Quit.
#pragma once

#include <cstdint>

#include "text/huge_ptr.h"

namespace zu {

struct Editor;

constexpr int32_t kWritePiece = 16384;  // bytes per DOS write

// Writes count bytes from start. 0: all written, the file still open; 4
// "Drive not ready."; 6 "Error writing to file." or "Out of disc space.".
// On a non-zero result the file has been closed.
int writeRange(Editor& ed, int handle, HugePtr start, int32_t count);
int writeCommand(Editor& ed, char selector);          // 'F' Write, 'B' Block Write
int saveFile(Editor& ed, const char* menuPath);       // "FU" or "FS"
int quitFileBuffer(Editor& ed, const char* menuPath); // "FQ", "FQ$N", "FQ$Y"

}  // namespace zu
