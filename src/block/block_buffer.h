// The block buffer: a holding area at the top of the text area (BlockState's
// blockStart..blockLast) that the marked text is appended, copied or moved
// to, and inserted from at the cursor. It belongs to neither file buffer, so
// its content outlives switches, Edit and Merge. It grows into the active
// text's gap: its room is the free space.
#pragma once

#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

enum class StoreMode : uint8_t {
  Append = 'A',  // the marked text after the content (BA)
  Copy = 'C',    // the marked text as the whole content (BC)
  Delete = 'D',  // as Copy, then the marked text removed (BD)
};

// Bytes held in the block buffer.
int32_t blockLength(Editor& ed);

// Block Append, Copy and Delete. Done, or Done + Failed when the block check
// fails or the marked text does not fit (nothing changed then).
CommandResult storeBlock(Editor& ed, StoreMode mode);

// Block Insert: the content after the cursor, which stays before it. Done,
// or Done + Failed with the insufficient-memory report.
CommandResult insertBlock(Editor& ed);

}  // namespace zu
