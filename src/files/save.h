// Saving files: the range writer, Write and Block Write, Update and
// Save+exit with the .BAK backup, and Quit.
#pragma once

#include <cstdint>

#include <functional>
#include <optional>
#include <span>

#include "state/commands.h"
#include "state/text_form.h"
#include "state/huge_ptr.h"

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

// A stretch of the text area to write.
struct TextRange {
  HugePtr start;
  int32_t count;
};

// Writes count bytes from start, as they are, in pieces of kWritePiece,
// stopping at the first write that fails; shows nothing and leaves the file
// open.
WriteOutcome writePieces(Editor& ed, int handle, HugePtr start, int32_t count);
// Writes the ranges one after another as one text in a file's form: Dos, each
// range as it is, as above; Unix, every CR LF as LF (a pair split between two
// ranges too) and a lone CR or LF as it is, gathered into whole pieces of
// kWritePiece and one for the rest.
WriteOutcome writePieces(Editor& ed, int handle, std::span<const TextRange> ranges, TextForm form);

// Writes the ranges in that form. Nothing when all were written (the file
// still open); else the failure's result, the message shown and the file
// closed: Back|Failed "Drive not ready.", Done|Failed "Error writing to
// file." or "Out of disc space.".
std::optional<CommandResult> writeRanges(Editor& ed, int handle, std::span<const TextRange> ranges, TextForm form);
// Writes count bytes from start in the active file buffer's form, as
// writeRanges does.
std::optional<CommandResult> writeRange(Editor& ed, int handle, HugePtr start, int32_t count);
CommandResult writeCommand(Editor& ed, WriteMode mode);

// What a file written whole holds: written into the open file. Nothing when
// all was written (the file still open); else the failure's result, its
// message shown and the file closed, as writeRanges does.
using FileContent = std::function<std::optional<CommandResult>(Editor&, int handle)>;

// How a command that writes a whole file names its failures and shows its
// progress.
struct WriteTexts {
  CommandResult createFailed;  // the result of a failure to make the file
  const char* createMessage;   // its message
  int column;                  // the progress text on row 0 from this column
  const char* progress;        // nullptr: none
  const char* name;
};

// Writes content as the whole file `name`, as Write does: through a chain
// of links into the file it ends at; only a regular file or a new name; a
// read-only file only after a No/Yes question; completely beside the file
// first and then under its name, or, for a file that must stay the same
// file (other hard links, another owner, a directory or mount that refuses
// the rename), rewritten in place with a copy of its former content put
// back if that fails. The former content is never kept.
CommandResult writeFileOver(Editor& ed, const char* name, const FileContent& content, const WriteTexts& texts);
CommandResult saveFile(Editor& ed, SaveMode mode);
CommandResult quitFileBuffer(Editor& ed, QuitStep step);

}  // namespace zu
