// The size of the text area: it grows when an edit needs more room than the
// gap holds, as far as the machine can give it, unless /M fixed it.
#pragma once

#include <cstdint>

namespace zu {

struct Editor;

// The largest memory block: positions and counts are 32-bit signed.
constexpr int64_t kLargestBlock = 2147483647;

// Makes the gap hold at least `bytes` free bytes (guardedFree(ed) >= bytes),
// growing the text area to about one and a half times what the texts and the
// block then need. The first `heldInGap` bytes of the gap hold bytes to keep
// (a read not yet placed); the rest of the gap is free. Everything above the
// gap moves up with it: the text after the cursor, the parked text above it
// and the block buffer. False, and nothing changed, when the area is fixed,
// would pass kLargestBlock, or the machine cannot give the memory; the caller
// gives the memory report. Memory positions held across the call must be
// taken again after it (the block may have moved).
bool roomFor(Editor& ed, int64_t bytes, int32_t heldInGap = 0);

}  // namespace zu
