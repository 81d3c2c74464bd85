// Growing the text area. The memory block is allocated anew at the larger
// size and only the bytes in use are copied, so the gap's pages stay
// untouched until the text reaches them; the old block is freed at once.
#include "text/text_area.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "state/editor.h"
#include "text/gap_buffer.h"

namespace zu {

namespace {

// Memory the rest of the system keeps: a tenth of what is available, and at
// least this much.
constexpr int64_t kSystemReserve = int64_t{64} << 20;

// True when the machine can give `extra` more bytes with room left over.
bool machineCanGive(const Editor& ed, int64_t extra) {
  const int64_t available = ed.host.machineMemory();
  const int64_t reserve = std::max(kSystemReserve, available / 10);
  return extra <= available - reserve;
}

// Moves the block to a new one of newSize bytes (> request), the stretch
// above the gap moved up by the growth.
bool moveToLargerBlock(Editor& ed, int64_t newSize, int32_t heldInGap) {
  MemoryBlock larger;
  if (!ed.host.allocateBlock(larger, static_cast<size_t>(newSize))) return false;
  GapBuffer& t = ed.text;
  const auto growth = static_cast<int32_t>(newSize - ed.request);
  const uint8_t* from = ed.memory.data();
  uint8_t* to = larger.data();
  std::memcpy(to, from, static_cast<size_t>(t.gapStart.at) + static_cast<size_t>(heldInGap));
  const uint32_t above = static_cast<uint32_t>(ed.request) - t.gapEnd.at;
  std::memcpy(to + t.gapEnd.at + growth, from + t.gapEnd.at, above);
  ed.memory.swap(larger);

  WindowState& w = ed.windows;
  if (w.bufferCount == 2 && w.parkedStart > t.textBase) w.parkedStart += growth;  // the upper parked text
  t.gapEnd += growth;
  t.textEnd += growth;
  ed.block.blockStart += growth;
  ed.block.blockLast += growth;
  ed.request = static_cast<int32_t>(newSize);
  t.freeCount += growth;
  return true;
}

}  // namespace

bool roomFor(Editor& ed, int64_t bytes, int32_t heldInGap) {
  const int64_t free = guardedFree(ed);
  if (free >= bytes) return true;
  if (ed.fixedArea) return false;
  const int64_t smallest = ed.request + (bytes - free);
  if (smallest > kLargestBlock) return false;
  // What the texts and the block need then, and half as much again to grow
  // into, so that growing stays rare.
  const int64_t inUse = ed.request - gapSize(ed) + heldInGap;
  const int64_t needed = inUse + bytes;
  const int64_t roomy = std::min(kLargestBlock, std::max(smallest, needed + needed / 2));
  // The bytes in use are copied once (both blocks are held for a moment),
  // and the new area may fill up: both must fit what the machine has.
  for (const int64_t size : {roomy, smallest}) {
    if (!machineCanGive(ed, (size - ed.request) + inUse)) continue;
    if (moveToLargerBlock(ed, size, heldInGap)) return true;
  }
  return false;
}

}  // namespace zu
