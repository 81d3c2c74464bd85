// Fill and Justify: the lines from the marker's line to the cursor's line
// re-flowed into paragraphs between the margins, in place in the gap buffer,
// word by word in one pass. Blank lines separate paragraphs; the first line
// of a paragraph starts at the paragraph indent, the others at the left
// margin. Justify also pads every line broken at the right margin so that it
// ends exactly there.
#pragma once

#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

enum class FillMode : uint8_t {
  Fill = 'F',     // BF
  Justify = 'J',  // BJ
};

// Done; Done + Failed when the block check fails (nothing changed) or free
// memory runs out (the text stays as far as the fill got, a sound text).
CommandResult fillLines(Editor& ed, FillMode mode);

// Adds `blanks` blanks to the `gaps` gaps between the words of the line
// whose line end lies right after the cursor: gaps after punctuation first,
// and among gaps of one kind those nearest the end the line is visited from,
// which alternates from line to line. The cursor ends at the line's end.
void justifyLine(Editor& ed, int32_t gaps, int32_t blanks);

// 1 for '.', '!' and '?': two blanks follow a sentence end.
int isSentenceEnd(uint8_t c);

}  // namespace zu
