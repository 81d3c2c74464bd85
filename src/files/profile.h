// Profile files: the settings of a file buffer kept per file extension in
// the ZUCONFIG directory, read when a file is edited and written by File
// Profile; and the lookup of a variable in the environment.
#pragma once

#include <cstdint>
#include <span>

#include "state/commands.h"

namespace zu {

struct Editor;
struct FileNameParts;

constexpr int kProfileSize = 271;        // 0x1A, seven settings words, the TabTable
constexpr int kProfileWriteNameSize = 64;  // name buffer of File Profile
constexpr int kProfileReadNameSize = 70;   // name buffer when a profile is read
// The longest profile name File Profile takes: its progress text and its
// failure message must fit the 79 columns of a row with it.
constexpr int kProfileWriteNameLimit = 79 - 24;  // after "Saving configuration in "

// The value of the first environment entry whose name begins with `name`,
// letters compared in either case; nullptr when there is none.
const char* findEnvironmentValue(Editor& ed, const char* name);

// The profile directory: the ZUCONFIG of the environment, else the one the
// host supplies (then `supplied` is set); nullptr when there is neither.
const char* profileDirectory(Editor& ed, bool& supplied);

// Composes the profile name for the extension in parts from the directory
// value: value, '/', "ZUCONFIG", and ".extension" when there is one. False
// (buffer emptied) when it does not fit `buffer` with its zero.
bool buildProfileName(std::span<char> buffer, const char* value, const FileNameParts& parts);

// After every successful Edit and start-up load. Done, or Done|Failed with
// "Error reading the configuration file." for a short file or one that does
// not begin with 0x1A.
CommandResult readProfile(Editor& ed, const FileNameParts& parts);

// File Profile (FP).
CommandResult writeProfile(Editor& ed);

}  // namespace zu
