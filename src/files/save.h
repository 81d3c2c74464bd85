// Saving files: the range writer, Write and Block Write, Update and
// Save+exit with the .BAK backup, and Quit.
#pragma once

#include <cstdint>

#include <optional>

#include "commands.h"
#include "text/huge_ptr.h"

namespace zu {

struct Editor;

constexpr int32_t kWritePiece = 16384;  // bytes per DOS write

enum class WriteMode : uint8_t { WholeText, Block };   // Write, Block Write
enum class SaveMode : uint8_t { Update, SaveAndExit };  // FU, FS
// Quit's steps: the command itself, and the No and Yes of its confirmation.
enum class QuitStep : uint8_t { Ask, No, Yes };

// How a piece-by-piece write ended.
enum class WriteOutcome : uint8_t {
  Complete,      // every byte written
  Failed,        // a write reported an error
  Short,         // fewer bytes than asked: a full disc
  DeviceFailed,  // criticalErrorCount was raised
};

// Writes count bytes from start in pieces of kWritePiece, stopping at the
// first write that fails; shows nothing and leaves the file open.
WriteOutcome writePieces(Editor& ed, int handle, HugePtr start, int32_t count);

// Writes count bytes from start. Nothing when all were written (the file
// still open); else the failure's result, the message shown and the file
// closed: Back|Failed "Drive not ready.", Done|Failed "Error writing to
// file." or "Out of disc space.".
std::optional<CommandResult> writeRange(Editor& ed, int handle, HugePtr start, int32_t count);
CommandResult writeCommand(Editor& ed, WriteMode mode);
CommandResult saveFile(Editor& ed, SaveMode mode);
CommandResult quitFileBuffer(Editor& ed, QuitStep step);

}  // namespace zu
