// Placeholder bodies until this unit is written.
#include "menu/settings.h"
#include "startup/editor.h"

namespace zu {

void fillFixedTabTable(Editor&) {}
int askTabInterval(Editor&) { return 0; }
int askTabStops(Editor&) { return 0; }
int askMargins(Editor&) { return 0; }

}  // namespace zu
