// How a file buffer's file stands on disc. The text in memory always ends
// its lines with CR LF; the file services translate to and from this form.
#pragma once

#include <cstdint>

namespace zu {

// Dos: the bytes as they are. Unix: each LF on disc is CR LF in the text, and
// each CR LF of the text goes back to disc as LF.
enum class TextForm : uint8_t { Unix, Dos };

}  // namespace zu
