// Placeholder bodies until this unit is written.
#include "files/load.h"
#include "startup/editor.h"

namespace zu {

int loadFile(Editor&, char) { return 0; }
int splitFileName(FileNameParts&) { return 0; }
uint32_t countLineEnds(Editor&, HugePtr, int32_t) { return 0; }

}  // namespace zu
