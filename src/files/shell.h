// File Command: the user's command processor run on the terminal, with the
// texts, the block buffer and every setting as they were on return.
#pragma once

#include "state/commands.h"

namespace zu {

struct Editor;

// FC. Done, or Done|Failed with the failure's message on row 1.
CommandResult shellCommand(Editor& ed);

}  // namespace zu
