// Placeholder bodies until this unit is written.
#include "files/save.h"
#include "startup/editor.h"

namespace zu {

int writeRange(Editor&, int, HugePtr, int32_t) { return 0; }
int writeCommand(Editor&, char) { return 0; }
int saveFile(Editor&, const char*) { return 0; }

}  // namespace zu
