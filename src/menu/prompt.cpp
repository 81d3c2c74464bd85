// Placeholder bodies until this unit is written.
#include "menu/prompt.h"
#include "startup/editor.h"

namespace zu {

int promptForText(Editor&, const char*, char*, int) { return 0; }
int parseNumberList(int16_t*, const char*, int) { return 0; }

}  // namespace zu
