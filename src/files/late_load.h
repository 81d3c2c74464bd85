// A large file at start-up: its front is read and shown at once, the rest
// comes in while the user reads the first screen.
#pragma once

#include <cstdint>

#include "files/read_pieces.h"
#include "state/huge_ptr.h"

namespace zu {

struct Editor;

// The front of a file, read into the gap: the text for now, up to its end.
struct LateFront {
  LoadedBytes seen;      // what the front's bytes showed
  HugePtr start;         // its first byte in the text area
  HugePtr top;           // where the text's end mark will be
  int32_t bytes = 0;     // the file's bytes [0, bytes) are the front
  int32_t placed = 0;    // its bytes in the text (a CR for each LF of a Unix file)
  uint8_t lastByte = 0;  // its last byte as the file holds it
  int32_t size = 0;      // the file's size when it was opened
  int32_t handle = -1;   // the file, open until the rest is in

  HugePtr end() const { return start + placed; }  // the text's end mark for now
};

// Reads the front of a start-up file of `size` bytes into the gap below
// the end mark, when the file is large enough to be read the late way and
// its front holds a screen of lines. False: nothing was taken (the file
// pointer is still at the start; a usual load reads it).
bool readFront(Editor& ed, int32_t handle, int64_t size, LateFront& front);

// With the front installed as the text: the rest of the file is read in the
// key wait, from its end backwards, each piece straight into its place; the
// host finishes it before it hands out a key. The journal's version of the
// file is taken once the text is whole. When the file proves other than its
// front told (a CR LF pair in a Unix file, an end mark, another size), it
// is read again the usual way.
void readRestLate(Editor& ed, const LateFront& front, int64_t mtimeNs);

}  // namespace zu
