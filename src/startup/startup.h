// Start-up and orderly end: console set-up and restore, the command line, the
// memory plan, the first load and the first screen.
#pragma once

#include <cstdint>

#include "screen/console.h"  // kExitNoDisplay

namespace zu {

struct Editor;

constexpr int32_t kFixedAreas = 4716;     // bytes carved before the text area
constexpr int32_t kShellReserve = 19000;  // left free by default for the shell
constexpr int32_t kMinimumRequest = 5716; // fixed areas plus 1000 bytes of text

// Exit statuses.
constexpr int kExitNoMemory = 1;   // too little memory for the text area

// Allocates the memory block and lays out the text area for a request of R
// bytes (R >= kMinimumRequest): textBase, textEnd, blockStart, blockLast.
// False when the system gives no block (nothing is laid out then).
bool carveMemory(Editor& ed, int32_t request);

// True when a command-line argument is an option: it begins with '-', or it
// is '/' alone, /A, /D, or /M followed by nothing but digits, blanks, commas
// and minus signs (either case). Any other argument is a file name.
bool isOptionArgument(const char* arg);
// Reads the options and the file name (argv[1..argc-1]) into the editor and
// returns the memory request as the options leave it (before the clamp);
// /M n (unless /A overrides it) fixes the text area at its size.
int32_t readArguments(Editor& ed, int argc, const char* const* argv, int32_t request);

// Runs the editor: argv[1..argc-1] are the arguments. Returns the exit status.
int runEditor(Editor& ed, int argc, const char* const* argv);

}  // namespace zu
