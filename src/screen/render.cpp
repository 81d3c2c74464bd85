// Placeholder bodies until this unit is written.
#include "screen/render.h"
#include "startup/editor.h"

namespace zu {

void screenUpdate(Editor&) {}
void placeTextCursor(Editor&, int, int) {}

}  // namespace zu
