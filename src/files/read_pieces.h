// The pieces of a file read into the text area: what the reads learn of
// the file's bytes, and the widening of a Unix file's line ends in place.
#pragma once

#include <cstdint>

#include "state/text_form.h"

namespace zu {

// What the read loop learns of a file, piece by piece: where its loaded part
// ends (the first 0x1A), and its form. A CR ending one piece and an LF
// starting the next are a CR LF pair like any other.
struct LoadedBytes {
  int32_t kept = 0;            // bytes before the first 0x1A
  int32_t lfs = 0;             // LFs among them: the CRs a Unix file's placing adds
  bool crLf = false;           // a CR LF pair among them: DOS form
  bool endMark = false;        // a 0x1A was read
  bool dataAfterMark = false;  // the first 0x1A is followed by something other than 0x1A
  bool lastWasCr = false;      // the last kept byte so far is a CR

  void take(const uint8_t* p, int32_t n);
  TextForm form() const { return crLf ? TextForm::Dos : TextForm::Unix; }
};

// Unix form, in place from the front: the kept bytes at from become, each LF
// with a CR before it, the text from to = from - lfs on. The store position
// trails the read position by the LFs still to come, so it never overtakes it.
void expandLineEndsForward(uint8_t* to, const uint8_t* from, int32_t kept);
// The bytes [from, end) copied to `to` with a CR before each LF, in place as
// above or to a place of their own; returns the end of what was stored.
uint8_t* copyAddingCarriageReturns(uint8_t* to, const uint8_t* from, const uint8_t* end);

}  // namespace zu
