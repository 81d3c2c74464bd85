// Placeholder body until the emergency save is written.
#include "files/emergency.h"
#include "startup/editor.h"

namespace zu {

void installEmergencySave(Editor&) {}

}  // namespace zu
