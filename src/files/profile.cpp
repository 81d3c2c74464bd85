// Profile files. Reading them is not written yet: every file keeps the
// default settings the clear operation gave it.
#include "files/profile.h"

#include "files/load.h"
#include "menu/menu.h"
#include "editor.h"

namespace zu {

CommandResult readProfile(Editor&, const FileNameParts&) { return kDone; }

}  // namespace zu
