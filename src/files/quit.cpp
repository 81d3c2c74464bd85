// Placeholder body until Quit is written.
#include "files/save.h"
#include "startup/editor.h"

namespace zu {

int quitFileBuffer(Editor&, const char*) { return 0; }

}  // namespace zu
