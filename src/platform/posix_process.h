// Process and directory services on POSIX, shared by both hosts: the user's
// configuration directory, making a directory, the current directory, and
// running the command processor.
#pragma once

#include <functional>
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

// Whether program names a file that could be started: success, or the
// error starting it would give (a DOS code). It is a regular file with
// execute permission; starting it may still fail (a bad interpreter line).
DosResult posixProgramCheck(const char* program);

// How the editor waits for the program it runs.
struct ExecuteWait {
  int terminal = -1;  // the controlling terminal, taken back when the program leaves it to another group
  int wakeFd = -1;    // readable when a signal arrived (SIGCHLD among them); -1: none, look every 100 ms
  std::function<bool()> endRequested;  // true once a signal that ends the editor arrived
};

// Runs program (no arguments, the given environment) and waits for it. The
// editor ignores the keyboard's signals meanwhile, as a shell does for its
// foreground job; the program gets the default actions. A program that
// stops is continued (given the terminal first when it stopped for want of
// it), so that the editor never waits for ever. When endRequested() turns
// true the wait ends at once with `interrupted` set: the program is told of
// a hang-up and left running. Whatever way the wait ends, the terminal's
// foreground group is the editor's again if it was before. Fails only when
// the program could not be started (the error as a DOS code).
DosResult posixExecute(const char* program, const std::vector<std::string>& environment, const ExecuteWait& wait,
                       bool& interrupted);

}  // namespace zu
