// The command menu: the static menu tree, the MenuPath built while choosing,
// the CommandResult protocol and the dispatch to commands.
#pragma once

#include <array>
#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

// MenuNode flags.
constexpr int kMenuRun = 1;      // choosing the node runs the MenuPath's command at once
constexpr int kMenuRerun = 2;    // backing up onto the node runs its command again
constexpr int kMenuConfirm = 4;  // a No/Yes confirmation: Escape backs up two levels

// One menu level, or a group of command leaves. The tree is a static,
// read-only table; the run-time selection of each node lives in MenuState,
// indexed by the node's id.
struct MenuNode {
  const char* items;               // item line as shown; "" for leaves and run-first nodes
  const char* const* help;         // one help string per item, in item order
  uint16_t flags;                  // kMenuRun, kMenuRerun, kMenuConfirm
  const MenuNode* parent;          // one level up; nullptr for the root
  const MenuNode* const* children; // node reached by each item; nullptr for leaves
  int id;                          // index of this node's selection in MenuState
};

constexpr int kMenuPathSize = 8;  // the longest path has four letters

// Where the menu stands while it is open: the current node and the letters
// chosen on the way down to it ('$' for each follow-up node).
struct MenuWalk {
  const MenuNode* node = nullptr;
  char path[kMenuPathSize] = {};
  int length = 0;
};

const MenuNode& menuRoot();

// Opens the menu; sets quitFlag to 1 on an Exit result when no message is pending.
void openMenu(Editor& ed, int& quitFlag);

// Runs the command named by walk.path and returns its CommandResult. May
// reset the walk (Edit does, so that Back returns to the File menu).
CommandResult dispatchMenuCommand(Editor& ed, MenuWalk& walk);
// True when the dispatch table has an entry for this MenuPath.
bool isMenuCommand(const char* path);

}  // namespace zu
