// Placeholder bodies until this unit is written.
#include "startup/keys.h"
#include "startup/editor.h"

namespace zu {

void readKey(Editor&, uint16_t&, uint16_t&) {}
void mainLoop(Editor&) {}

}  // namespace zu
