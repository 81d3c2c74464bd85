// Profile files: the settings kept per file extension in the ZUCONFIG
// directory, read when a file is edited.
#pragma once

namespace zu {

struct Editor;
struct FileNameParts;

// Reads the profile for the extension in parts (filled by splitFileName).
// Returns a CommandResult: 2, or 6 when the profile file cannot be read.
int readProfile(Editor& ed, const FileNameParts& parts);

}  // namespace zu
