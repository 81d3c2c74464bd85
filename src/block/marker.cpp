// Placeholder bodies until this unit is written.
#include "block/marker.h"
#include "startup/editor.h"

namespace zu {

int checkBlock(Editor&) { return 0; }
int defineMarker(Editor&) { return 0; }

}  // namespace zu
