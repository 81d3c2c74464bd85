// Profile files: the settings kept per file extension in the ZUCONFIG
// directory, read when a file is edited.
#pragma once

#include "commands.h"

namespace zu {

struct Editor;
struct FileNameParts;

// Reads the profile for the extension in parts (filled by splitFileName).
// Done, or Done|Failed when the profile file cannot be read.
CommandResult readProfile(Editor& ed, const FileNameParts& parts);

}  // namespace zu
