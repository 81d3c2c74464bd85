// The command menu: the static menu tree, the MenuPath built while choosing,
// the CommandResult protocol and the dispatch to commands.
#pragma once

#include <cstdint>

namespace zu {

struct Editor;

// CommandResult values.
constexpr int kBack = 0;
constexpr int kFollowUp = 1;
constexpr int kDone = 2;
constexpr int kExit = 3;
constexpr int kFailed = 4;

constexpr int kMenuRun = 1;
constexpr int kMenuRerun = 2;
constexpr int kMenuConfirm = 4;

// Menu state that survives between openings: the selected item of every
// node, indexed by the node's number in the static tree.
struct MenuState {
  int16_t selected[32] = {};
};

// Opens the menu; sets quitFlag to 1 on an Exit result when no message is pending.
void openMenu(Editor& ed, int& quitFlag);

}  // namespace zu
