// Process and directory services on POSIX, shared by both hosts: the user's
// configuration directory, making a directory, the current directory, and
// running the command processor.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"

namespace zu {

// $XDG_CONFIG_HOME/zu when that is set and absolute, else $HOME/.config/zu,
// else "" (the arguments are the variables' values, nullptr when unset).
std::string userConfigDirectory(const char* xdgConfigHome, const char* home);
// $XDG_STATE_HOME/zu when that is set and absolute, else
// $HOME/.local/state/zu, else "".
std::string userStateDirectory(const char* xdgStateHome, const char* home);
// The spare places of an emergency save: the current directory (""), the
// home directory, the temporary directory, and /tmp after another one (an
// unwritable TMPDIR must not leave it out).
std::vector<std::string> spareDirectoriesFor(const char* home, const char* tmpdir);

DosResult posixMakeDirectory(const std::string& name);   // mode 0700, parents too; an existing one is success
DosResult posixCurrentDirectory(std::string& directory);  // without the leading '/'
DosResult posixChangeDirectory(const std::string& name);
bool posixIsDirectory(const std::string& name);

// Runs program (no arguments, the given environment) and waits for it. The
// editor ignores the keyboard's signals meanwhile, as a shell does for its
// foreground job; the program gets the default actions. Fails only when the
// program could not be started (the error as a DOS code).
DosResult posixExecute(const char* program, const std::vector<std::string>& environment);

}  // namespace zu
