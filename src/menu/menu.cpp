// Placeholder bodies until this unit is written.
#include "menu/menu.h"
#include "startup/editor.h"

namespace zu {

void openMenu(Editor&, int&) {}

}  // namespace zu
