// The command menu: the static tree of item lines and help strings, the menu
// loop that walks it (item line on row 0, help on row 1), the dispatch of a
// MenuPath to its command and the handling of the command's result.
#include "menu/menu.h"

#include <cstring>

#include "block/adjust.h"
#include "block/block_buffer.h"
#include "block/convert.h"
#include "block/fill.h"
#include "block/marker.h"
#include "files/load.h"
#include "files/profile.h"
#include "files/shell.h"
#include "files/save.h"
#include "menu/settings.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "search/jump.h"
#include "search/search.h"
#include "state/editor.h"
#include "input/keys.h"
#include "text/char_class.h"
#include "editing/cursor.h"
#include "editing/editing.h"
#include "files/other.h"
#include "platform/host.h"
#include "text/file_buffers.h"
#include "text/text_change.h"
#include "text/undo.h"

namespace zu {
namespace {

// ---------------------------------------------------------------------------
// The tree. Every node is declared first so that parents and children can
// point at each other; the ids index MenuState::selected.

enum NodeId {
  // Each node in the tree below needs an id of its own: two nodes sharing one would share a
  // remembered selection, so choosing an item on one level would move the highlight on the other.
  kRootId, kRootRunId,
  kBlockId, kBlockRunId,
  kConvertId, kConvertRunId,
  kDefineId, kDefineRunId, kTabsId, kTabsRunId, kWrapId, kWrapRunId,
  kFileId, kFileRunId, kEditItemId, kEditConfirmId, kEditConfirmRunId,
  kQuitItemId, kQuitConfirmId, kQuitConfirmRunId,
  kJumpId, kJumpRunId,
  kReplaceItemId, kReplaceAnswersId, kReplaceAnswerRunId,
  kSearchItemId, kSearchAnswersId, kSearchAnswerRunId,
  kWindowId, kWindowRunId,
  kNodeIdCount
};
// A node id added or removed without the matching change to kMenuNodeCount stops the build here.
static_assert(kNodeIdCount == kMenuNodeCount);

// In a namespace a const object without extern would be a definition, so extern is what lets these
// names be used in the child arrays before the nodes themselves are defined.
extern const MenuNode kRoot, kRootRun;
extern const MenuNode kBlock, kBlockRun;
extern const MenuNode kConvert, kConvertRun;
extern const MenuNode kDefine, kDefineRun, kTabs, kTabsRun, kWrap, kWrapRun;
extern const MenuNode kFile, kFileRun, kEditItem, kEditConfirm, kEditConfirmRun;
extern const MenuNode kQuitItem, kQuitConfirm, kQuitConfirmRun;
extern const MenuNode kJump, kJumpRun;
extern const MenuNode kReplaceItem, kReplaceAnswers, kReplaceAnswerRun;
extern const MenuNode kSearchItem, kSearchAnswers, kSearchAnswerRun;
extern const MenuNode kWindow, kWindowRun;

// Root.
const char* const kRootHelp[] = {
    "Adjust column alignment of line(s).",
    "Append,  Copy,  Delete,  Fill,  Insert,  Justify,  Print,  Write<file>",
    "Lowercase to uppercase, Spaces to tabs, Tabs to spaces, Uppercase to lowercase",
    "Case,  Ignore case,  Marker,  No tabs,  Paragraph,  Tab stops,  Use tabs,  Wrap",
    "Command,  Edit,  Merge,  Other,  Quit,  Save&exit,  Update,  Write",
    "Beginning,  End,  Line number,  Marker",
    "Replace a character string with another.",
    "Search for a character string.",
    "Insert at the cursor position the last deleted line.",
    "1-window,  2-windows,  Other-window",
};
// Word j of the item line, help string j and child j belong together, so an item inserted in one
// must go into the other two at the same place. Adjust (0) and Undelete (8) run at once; the other
// items lead to nodes of their own.
const MenuNode* const kRootChildren[] = {
    &kRootRun, &kBlock, &kConvert, &kDefine, &kFile, &kJump, &kReplaceItem, &kSearchItem, &kRootRun, &kWindow,
};
// The null parent marks the root: goUp refuses to leave it, and Escape here closes the menu.
// Within a level the items must begin with different characters, because that character both picks
// the item and becomes its step in the path.
const MenuNode kRoot{"Adjust  Block  Convert  Define  File  Jump  Replace  Search  Undelete  Window", kRootHelp, 0,
                     nullptr, kRootChildren, kRootId};
// One run node serves all the direct commands of a level. It does not know which item was chosen;
// the path does, "A" or "U" here. Its parent pointer is where a command that returns kBack lands.
const MenuNode kRootRun{"", nullptr, kMenuRun, &kRoot, nullptr, kRootRunId};

// Block.
const char* const kBlockHelp[] = {
    "Append text between marker and cursor to block buffer.",
    "Copy text between marker and cursor into block buffer.",
    "Delete text between marker and cursor, and move it into block buffer.",
    "Fill lines from marker to cursor between margin boundaries.",
    "Insert at the cursor position the text held in the block buffer.",
    "Right-justify lines from marker to cursor.",
    "Send to printer the text between marker and cursor.",
    "Write text between marker and cursor to a disc file.",
};
const MenuNode* const kBlockChildren[] = {
    &kBlockRun, &kBlockRun, &kBlockRun, &kBlockRun, &kBlockRun, &kBlockRun, &kBlockRun, &kBlockRun,
};
const MenuNode kBlock{"Append  Copy  Delete  Fill  Insert  Justify  Print  Write", kBlockHelp, 0, &kRoot,
                      kBlockChildren, kBlockId};
const MenuNode kBlockRun{"", nullptr, kMenuRun, &kBlock, nullptr, kBlockRunId};

// Convert.
const char* const kConvertHelp[] = {
    "Convert to Upper case all characters between marker and cursor.",
    "Convert spaces to tabs in text between marker and cursor.",
    "Convert tabs to spaces in text between marker and cursor.",
    "Convert to Lower case all characters between marker and cursor.",
};
const MenuNode* const kConvertChildren[] = {&kConvertRun, &kConvertRun, &kConvertRun, &kConvertRun};
// Items are told apart by spaces alone, so a name may hold "->" or a hyphen but no blank. The
// letter names the item and not the target case: "CL" is Lowercase->uppercase and runs
// upperCaseBlock.
const MenuNode kConvert{"Lowercase->uppercase  Spaces->tabs  Tabs->spaces  Uppercase->lowercase", kConvertHelp, 0,
                        &kRoot, kConvertChildren, kConvertId};
const MenuNode kConvertRun{"", nullptr, kMenuRun, &kConvert, nullptr, kConvertRunId};

// Define, with its Tabs and Wordwrap menus.
const char* const kDefineHelp[] = {
    "Make all search and all replace operations case-sensitive.",
    "Ignore case during search or replace operations.",
    "Define the marker to point to the current cursor location.",
    "Put ASCII spaces in the buffer when the TAB key is pressed.",
    "Set left and right margins for paragraph formatting",
    "Define the columns for tab stops.",
    "Put ASCII tab characters in the buffer when the TAB key is pressed.",
    "Disable,  Enable",
};
// Tabs (5) and Wordwrap (7) open a further level, which gives three-character paths such as "DTF"
// and "DWE"; the other six run directly.
const MenuNode* const kDefineChildren[] = {
    &kDefineRun, &kDefineRun, &kDefineRun, &kDefineRun, &kDefineRun, &kTabs, &kDefineRun, &kWrap,
};
const MenuNode kDefine{"Case  Ignore  Marker  No-tabs  Paragraph  Tabs  Use-tabs  Wordwrap", kDefineHelp, 0, &kRoot,
                       kDefineChildren, kDefineId};
const MenuNode kDefineRun{"", nullptr, kMenuRun, &kDefine, nullptr, kDefineRunId};

const char* const kTabsHelp[] = {"Define fixed tab intervals.", "Define tab stops at variable columns."};
const MenuNode* const kTabsChildren[] = {&kTabsRun, &kTabsRun};
const MenuNode kTabs{"Fixed  Variable", kTabsHelp, 0, &kDefine, kTabsChildren, kTabsId};
const MenuNode kTabsRun{"", nullptr, kMenuRun, &kTabs, nullptr, kTabsRunId};

const char* const kWrapHelp[] = {"Disable wordwrap.", "Enable wordwrap."};
const MenuNode* const kWrapChildren[] = {&kWrapRun, &kWrapRun};
const MenuNode kWrap{"Disable  Enable", kWrapHelp, 0, &kDefine, kWrapChildren, kWrapId};
const MenuNode kWrapRun{"", nullptr, kMenuRun, &kWrap, nullptr, kWrapRunId};

// File, with the Edit and Quit confirmations.
const char* const kFileHelp[] = {
    "Execute MS-DOS commands from within the editor.",
    "Clear this file buffer and begin editing a new file.",
    "Merge a disc file into this file buffer at the cursor location.",
    "Switch to the other file buffer.",
    "Write a profile file for this extension (ZUCONFIG must be SET in environment).",
    "Quit this file buffer without saving, return to other file buffer or MS-DOS.",
    "Save this file buffer and return to other buffer or MS-DOS.",
    "Write this file buffer to disc and continue editing.",
    "Write this file buffer to a different disc file and continue editing.",
};
// Edit (1) and Quit (5) have their own run nodes instead of the shared kFileRun because each can
// be followed by a question, and the question hangs below the node as its child.
const MenuNode* const kFileChildren[] = {
    &kFileRun, &kEditItem, &kFileRun, &kFileRun, &kFileRun, &kQuitItem, &kFileRun, &kFileRun, &kFileRun,
};
const MenuNode kFile{"Command  Edit  Merge  Other  Profile  Quit  Save+exit  Update  Write", kFileHelp, 0, &kRoot,
                     kFileChildren, kFileId};
const MenuNode kFileRun{"", nullptr, kMenuRun, &kFile, nullptr, kFileRunId};

const MenuNode* const kEditItemChildren[] = {&kEditConfirm};
// Choosing Edit runs "FE" at once, as the node has kMenuRun. Its single child is entered only when
// the command returns kFollowUp. The empty item line means the node can't be shown as a level
// itself.
const MenuNode kEditItem{"", nullptr, kMenuRun, &kFile, kEditItemChildren, kEditItemId};
const char* const kEditConfirmHelp[] = {"Abandon this file buffer without saving?",
                                        "Abandon this file buffer without saving?"};
const MenuNode* const kEditConfirmChildren[] = {&kEditConfirmRun, &kEditConfirmRun};
// No comes first, and a newly entered level starts at item 0, so Enter alone answers No. The
// kMenuConfirm flag makes Escape climb two levels, past the itemless kEditItem to the File menu.
const MenuNode kEditConfirm{"No   Yes", kEditConfirmHelp, kMenuConfirm, &kEditItem, kEditConfirmChildren,
                            kEditConfirmId};
const MenuNode kEditConfirmRun{"", nullptr, kMenuRun, &kEditConfirm, nullptr, kEditConfirmRunId};

const MenuNode* const kQuitItemChildren[] = {&kQuitConfirm};
// Built like kEditItem: "FQ" runs first, and the confirmation below it appears only on kFollowUp.
const MenuNode kQuitItem{"", nullptr, kMenuRun, &kFile, kQuitItemChildren, kQuitItemId};
const char* const kQuitConfirmHelp[] = {"Abandon changes without saving?", "Abandon changes without saving?"};
const MenuNode* const kQuitConfirmChildren[] = {&kQuitConfirmRun, &kQuitConfirmRun};
const MenuNode kQuitConfirm{"No   Yes", kQuitConfirmHelp, kMenuConfirm, &kQuitItem, kQuitConfirmChildren,
                            kQuitConfirmId};
const MenuNode kQuitConfirmRun{"", nullptr, kMenuRun, &kQuitConfirm, nullptr, kQuitConfirmRunId};

// Jump.
const char* const kJumpHelp[] = {
    "Move cursor to beginning of file buffer.",
    "Move cursor to end of file buffer.",
    "Move cursor to a specific line number.",
    "Move cursor to the marker position.",
};
const MenuNode* const kJumpChildren[] = {&kJumpRun, &kJumpRun, &kJumpRun, &kJumpRun};
const MenuNode kJump{"Beginning  End  Line  Marker", kJumpHelp, 0, &kRoot, kJumpChildren, kJumpId};
const MenuNode kJumpRun{"", nullptr, kMenuRun, &kJump, nullptr, kJumpRunId};

// Replace and its answer menu.
const MenuNode* const kReplaceItemChildren[] = {&kReplaceAnswers};
// kMenuRerun acts when Escape in the answer menu climbs back to this node: the node has no items
// to show, so "R" is run again instead.
const MenuNode kReplaceItem{"", nullptr, kMenuRun | kMenuRerun, &kRoot, kReplaceItemChildren, kReplaceItemId};
const char* const kReplaceAnswersHelp[] = {
    "Replace all occurrences from cursor to end of buffer.",
    "Replace this occurrence and keep searching.",
    "Replace this occurrence and quit.",
    "Don't replace this occurrence but keep searching.",
    "Quit replacing.",
};
const MenuNode* const kReplaceAnswersChildren[] = {
    &kReplaceAnswerRun, &kReplaceAnswerRun, &kReplaceAnswerRun, &kReplaceAnswerRun, &kReplaceAnswerRun,
};
// Without kMenuConfirm, Escape here goes up one level only, from "R$" to "R", and so reaches the
// kMenuRerun of kReplaceItem.
const MenuNode kReplaceAnswers{"All  Continue  Once  Skip  Quit", kReplaceAnswersHelp, 0, &kReplaceItem,
                               kReplaceAnswersChildren, kReplaceAnswersId};
// An answer that returns kBack climbs from here to kReplaceAnswers, with the path cut from, say,
// "R$C" to "R$", so the answers are offered again for the next occurrence.
const MenuNode kReplaceAnswerRun{"", nullptr, kMenuRun, &kReplaceAnswers, nullptr, kReplaceAnswerRunId};

// Search and its answer menu.
const MenuNode* const kSearchItemChildren[] = {&kSearchAnswers};
// Works as kReplaceItem does: Escape in the answer menu runs "S" again.
const MenuNode kSearchItem{"", nullptr, kMenuRun | kMenuRerun, &kRoot, kSearchItemChildren, kSearchItemId};
const char* const kSearchAnswersHelp[] = {
    "Search forward for next occurrence.",
    "Search backward for next occurrence.",
    "Quit searching.",
};
const MenuNode* const kSearchAnswersChildren[] = {&kSearchAnswerRun, &kSearchAnswerRun, &kSearchAnswerRun};
const MenuNode kSearchAnswers{"Forward  Backward  Quit", kSearchAnswersHelp, 0, &kSearchItem, kSearchAnswersChildren,
                              kSearchAnswersId};
const MenuNode kSearchAnswerRun{"", nullptr, kMenuRun, &kSearchAnswers, nullptr, kSearchAnswerRunId};

// Window.
const char* const kWindowHelp[] = {"Goto single window mode.", "Goto two window mode.", "Goto other window."};
const MenuNode* const kWindowChildren[] = {&kWindowRun, &kWindowRun, &kWindowRun};
const MenuNode kWindow{"1-window  2-windows  Other-window", kWindowHelp, 0, &kRoot, kWindowChildren, kWindowId};
const MenuNode kWindowRun{"", nullptr, kMenuRun, &kWindow, nullptr, kWindowRunId};

// ---------------------------------------------------------------------------
// Dispatch. One line per MenuPath.

using MenuCommand = CommandResult (*)(Editor&, MenuWalk&);

// The walk is handed to the command along with the editor because a command may move it, as
// editCommand does; most entries ignore it.
struct MenuCommandEntry {
  const char* path;
  MenuCommand run;
};

// Back at the Edit item of the File menu, as if the confirmation had never
// been shown, so that Back returns to the File menu.
void resetToEditItem(MenuWalk& walk) {
  // Node and path must change together, since goUp takes one step off both. From here a kBack
  // leads to kFile with the path "F".
  walk.node = &kEditItem;
  std::strcpy(walk.path, "FE");
  walk.length = 2;
}

// FE and FE$Y; FE$N never reaches here. A modified file buffer asks first.
CommandResult editCommand(Editor& ed, MenuWalk& walk) {
  // The path tells the two calls apart. Without the test for "FE", the Yes answer "FE$Y" would
  // find the buffer still modified and ask again without end.
  if (std::strcmp(walk.path, "FE") == 0 && ed.active.modified) return kFollowUp;
  CommandResult result = loadFile(ed, LoadMode::Edit);
  // After Yes the walk stands on kEditConfirmRun, from which kBack would climb only to the
  // question already answered. Moving it to the Edit item first makes kBack end in the File menu.
  if (nextStep(result) != kDone) resetToEditItem(walk);
  return result;
}

// Returns a reference, so the Define entries below write straight into the active file buffer's
// settings.
Settings& settingsOf(Editor& ed) { return ed.active.settings; }

// A path is the first character of each item chosen, with '$' between a command and an answer to
// its follow-up menu: File, Edit, then Yes gives "FE$Y". Renaming an item so that it begins with
// another character therefore needs a new path here, or the item finds no command. The entries can
// stand in any order, as findCommand compares them one by one.
constexpr MenuCommandEntry kCommands[] = {
    {"A", [](Editor& ed, MenuWalk&) { return adjustLines(ed); }},
    {"BA", [](Editor& ed, MenuWalk&) { return storeBlock(ed, StoreMode::Append); }},
    {"BC", [](Editor& ed, MenuWalk&) { return storeBlock(ed, StoreMode::Copy); }},
    {"BD", [](Editor& ed, MenuWalk&) { return storeBlock(ed, StoreMode::Delete); }},
    {"BF", [](Editor& ed, MenuWalk&) { return fillLines(ed, FillMode::Fill); }},
    {"BJ", [](Editor& ed, MenuWalk&) { return fillLines(ed, FillMode::Justify); }},
    {"BI", [](Editor& ed, MenuWalk&) { return insertBlock(ed); }},
    {"BP", [](Editor& ed, MenuWalk&) { return printBlock(ed); }},
    {"BW", [](Editor& ed, MenuWalk&) { return writeCommand(ed, WriteMode::Block); }},
    {"CL", [](Editor& ed, MenuWalk&) { return upperCaseBlock(ed); }},
    {"CS", [](Editor& ed, MenuWalk&) { return spacesToTabsBlock(ed); }},
    {"CT", [](Editor& ed, MenuWalk&) { return tabsToSpacesBlock(ed); }},
    {"CU", [](Editor& ed, MenuWalk&) { return lowerCaseBlock(ed); }},
    {"DC", [](Editor& ed, MenuWalk&) { settingsOf(ed).caseSensitive = 1; return kDone; }},
    {"DI", [](Editor& ed, MenuWalk&) { settingsOf(ed).caseSensitive = 0; return kDone; }},
    {"DM", [](Editor& ed, MenuWalk&) { return defineMarker(ed); }},
    {"DN", [](Editor& ed, MenuWalk&) { settingsOf(ed).useTabs = 0; return kDone; }},
    {"DP", [](Editor& ed, MenuWalk&) { return askMargins(ed); }},
    {"DTF", [](Editor& ed, MenuWalk&) { return askTabInterval(ed); }},
    {"DTV", [](Editor& ed, MenuWalk&) { return askTabStops(ed); }},
    {"DU", [](Editor& ed, MenuWalk&) { settingsOf(ed).useTabs = 1; return kDone; }},
    {"DWD", [](Editor& ed, MenuWalk&) { settingsOf(ed).wordWrap = 0; return kDone; }},
    {"DWE", [](Editor& ed, MenuWalk&) { settingsOf(ed).wordWrap = 1; return kDone; }},
    {"FC", [](Editor& ed, MenuWalk&) { return shellCommand(ed); }},
    {"FE", editCommand},
    {"FE$N", [](Editor&, MenuWalk&) { return kDone; }},
    {"FE$Y", editCommand},
    {"FM", [](Editor& ed, MenuWalk&) { return loadFile(ed, LoadMode::Merge); }},
    {"FO", [](Editor& ed, MenuWalk&) { return otherCommand(ed); }},
    {"FP", [](Editor& ed, MenuWalk&) { return writeProfile(ed); }},
    {"FQ", [](Editor& ed, MenuWalk&) { return quitFileBuffer(ed, QuitStep::Ask); }},
    {"FQ$N", [](Editor& ed, MenuWalk&) { return quitFileBuffer(ed, QuitStep::No); }},
    {"FQ$Y", [](Editor& ed, MenuWalk&) { return quitFileBuffer(ed, QuitStep::Yes); }},
    {"FS", [](Editor& ed, MenuWalk&) { return saveFile(ed, SaveMode::SaveAndExit); }},
    {"FU", [](Editor& ed, MenuWalk&) { return saveFile(ed, SaveMode::Update); }},
    {"FW", [](Editor& ed, MenuWalk&) { return writeCommand(ed, WriteMode::WholeText); }},
    {"JB", [](Editor& ed, MenuWalk&) { toTextStart(ed); return kDone; }},
    {"JE", [](Editor& ed, MenuWalk&) { return toTextEnd(ed); }},
    {"JL", [](Editor& ed, MenuWalk&) { return jumpLineCommand(ed); }},
    {"JM", [](Editor& ed, MenuWalk&) { return jumpToMarker(ed, true); }},
    {"R", [](Editor& ed, MenuWalk&) { return replaceCommand(ed); }},
    {"R$A", [](Editor& ed, MenuWalk&) { return replaceAnswer(ed, 'A'); }},
    {"R$C", [](Editor& ed, MenuWalk&) { return replaceAnswer(ed, 'C'); }},
    {"R$O", [](Editor& ed, MenuWalk&) { return replaceAnswer(ed, 'O'); }},
    {"R$S", [](Editor& ed, MenuWalk&) { return replaceAnswer(ed, 'S'); }},
    {"R$Q", [](Editor&, MenuWalk&) { return kDone; }},
    {"S", [](Editor& ed, MenuWalk&) { return searchCommand(ed); }},
    {"S$F", [](Editor& ed, MenuWalk&) { return stepAfterSearch(searchForward(ed), kBack); }},
    {"S$B", [](Editor& ed, MenuWalk&) { return stepAfterSearch(searchBackward(ed), kBack); }},
    {"S$Q", [](Editor&, MenuWalk&) { return kDone; }},
    {"U", [](Editor& ed, MenuWalk&) { return undelete(ed); }},
    {"W1", [](Editor& ed, MenuWalk&) { return windowCommand(ed, WindowChoice::One); }},
    {"W2", [](Editor& ed, MenuWalk&) { return windowCommand(ed, WindowChoice::Two); }},
    {"WO", [](Editor& ed, MenuWalk&) { return windowCommand(ed, WindowChoice::Other); }},
};

// Only a whole path matches: "F" and "FE$" are stages on the way to a command and give nullptr.
const MenuCommandEntry* findCommand(const char* path) {
  for (const MenuCommandEntry& entry : kCommands) {
    if (std::strcmp(entry.path, path) == 0) return &entry;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The item line.

bool isSpace(char c) { return c == ' '; }

// Counts the places where an item begins: a non-blank at the start of the string or right after a
// blank. The test for the start comes first so that p[-1] is never read before the string. Any
// number of blanks may separate items, so "No   Yes" gives 2, and an empty line gives 0.
int countItems(const char* items) {
  int count = 0;
  for (const char* p = items; *p; ++p) {
    if (!isSpace(*p) && (p == items || isSpace(p[-1]))) ++count;
  }
  return count;
}

// Column of the first character of item j.
int itemStart(const char* items, int j) {
  // For "No   Yes" and j = 1, the N at column 0 raises count to 1, the o follows a non-blank and
  // is passed over, and the Y at column 5 is found with count equal to j, so 5 is returned.
  int count = 0;
  for (const char* p = items; *p; ++p) {
    if (!isSpace(*p) && (p == items || isSpace(p[-1]))) {
      if (count == j) return static_cast<int>(p - items);
      ++count;
    }
  }
  // An index past the last item falls back to column 0.
  return 0;
}

// Index of the first item whose first character is `letter`, or -1.
int findItem(const char* items, uint8_t letter) {
  // The comparison is exact, so the caller must bring the letter to upper case first. If two items
  // began alike, only the first could be reached by its letter.
  int count = 0;
  for (const char* p = items; *p; ++p) {
    if (!isSpace(*p) && (p == items || isSpace(p[-1]))) {
      if (static_cast<uint8_t>(*p) == letter) return count;
      ++count;
    }
  }
  return -1;
}

void drawItemLine(Editor& ed, const MenuNode& node, int selected) {
  clearRow(ed, kTitleRow);
  writeString(ed, 0, kTitleRow, '@', node.items);
  // The whole line is drawn in the '@' attribute first and the selected item is then written over
  // it in 'B', up to the next blank or the screen's edge. In the root line Block is item 1 and
  // starts at column 8, so columns 8 to 12 are redrawn.
  int column = itemStart(node.items, selected);
  for (const char* p = node.items + column; *p && !isSpace(*p) && column < kScreenCols; ++p, ++column) {
    writeCell(ed, column, kTitleRow, 'B', static_cast<uint8_t>(*p));
  }
}

// The result is a reference into the editor's menu state, so assigning to it changes the
// remembered selection, and it stays bound to this node's entry even when the walk moves on.
int16_t& selectedOf(Editor& ed, const MenuNode* node) { return ed.menu.selected[node->id]; }

void appendToPath(MenuWalk& walk, char c) {
  // One place is kept for the terminating zero; a character that doesn't fit is dropped. The
  // longest paths in kCommands, such as "FE$Y", have four characters.
  if (walk.length >= kMenuPathSize - 1) return;
  walk.path[walk.length++] = c;
  walk.path[walk.length] = 0;
}

// One level up, the path losing its last character.
bool goUp(MenuWalk& walk) {
  // At the root nothing changes and false is returned. Elsewhere one character is removed for one
  // level, which is right because each step down adds exactly one: an item's first character, or
  // '$' for a follow-up menu.
  if (!walk.node->parent) return false;
  walk.node = walk.node->parent;
  if (walk.length > 0) walk.path[--walk.length] = 0;
  return true;
}

// Chooses item j of the current node; true when a command is to run.
bool chooseItem(Editor& ed, MenuWalk& walk, int j) {
  // The level is held in a local because walk.node moves below. Item j must exist on it. From the
  // File menu with the path "F", j = 1 appends 'E', moves to kEditItem and returns true, since
  // that node has kMenuRun.
  const MenuNode* node = walk.node;
  appendToPath(walk, node->items[itemStart(node->items, j)]);
  // Remembered on the level being left, so that coming back to it by kBack or Escape finds the
  // same item highlighted.
  selectedOf(ed, node) = static_cast<int16_t>(j);
  const MenuNode* child = node->children[j];
  walk.node = child;
  // A submenu opens at its first item. For a run node the zero matters too: it is the index by
  // which kFollowUp finds the node's only child.
  selectedOf(ed, child) = 0;
  return (child->flags & kMenuRun) != 0;
}

// With two windows on one file buffer the inactive window is redrawn too,
// when the cursor is near enough to its line for the command to show there.
void closingRefresh(Editor& ed) {
  const WindowState& w = ed.windows;
  if (!bothWindowsShowThisBuffer(ed)) return;
  int32_t distance = w.otherWindowLine - ed.active.lineNumber;
  if (distance < 0) distance = -distance;
  if (distance > w.windowHeight) return;
  // The redraw has to be requested and carried out while the other window is the active one; the
  // second call then returns to the window the user was in.
  windowCommand(ed, WindowChoice::Other);
  requestRedraw(ed, Redraw::Window);
  screenUpdate(ed);
  windowCommand(ed, WindowChoice::Other);
}

}  // namespace

// The nodes are local to this source, so this reference is the way in from outside; the rest of
// the tree is reached through the children.
const MenuNode& menuRoot() { return kRoot; }

bool isMenuCommand(const char* path) { return findCommand(path) != nullptr; }

// Runs the command for the walk's path and returns its result without acting on it: the undo step,
// the beep and the move to another level belong to runAndFollow. A path with no entry counts as
// kDone, which closes the menu without a message.
CommandResult dispatchMenuCommand(Editor& ed, MenuWalk& walk) {
  const MenuCommandEntry* entry = findCommand(walk.path);
  if (!entry) return kDone;
  return entry->run(ed, walk);
}

namespace {

// What one key in the menu leads to.
enum class MenuKey : uint8_t { Stay, Run, Close };

// Where an open menu stands between keys.
struct MenuSession {
  // Holds the current node and the path that led to it; the two are moved together by chooseItem,
  // goUp and the kFollowUp step.
  MenuWalk walk;
  bool keepMessage = false;  // row 1 keeps a failed command's message for one turn
  bool redraw = true;        // the item line and the help are drawn anew
};

// The current level: its item line with the selection, and its help on row 1.
void showLevel(Editor& ed, MenuSession& m, int16_t selected) {
  // The node must have items and help. That holds because openMenu leaves its loop for a node
  // without items, and the nodes with a null help pointer are just those.
  const MenuNode& node = *m.walk.node;
  if (m.redraw) drawItemLine(ed, node, selected);
  // Row 1 is shared by the help and the messages, so after a failed command the help is held back
  // here, or it would overwrite the message before it could be read.
  if (!m.keepMessage) {
    if (m.redraw) clearRow(ed, kMessageRow);
    writeString(ed, 0, kMessageRow, '@', node.help[selected]);
  }
  m.keepMessage = false;
  m.redraw = false;
}

// A command key: moves the selection, chooses the item, or goes up a level
// (Escape at the root closes the menu).
MenuKey commandKey(Editor& ed, MenuSession& m, CommandCode command, int count) {
  const MenuNode* node = m.walk.node;
  // Bound to the level the key was typed on. Enter and Escape may move the walk, but the wrap
  // after the switch still corrects this level's entry and not the new one's.
  int16_t& selected = selectedOf(ed, node);
  MenuKey next = MenuKey::Stay;
  switch (command) {
    case CommandCode::CharLeft:
    case CommandCode::PageUp:
      // May give -1 for the moment; the wrap below turns that into the last item. On the root's
      // ten items, left from 0 goes to 9, and right from 9 goes through 10 to 0.
      --selected;
      m.redraw = true;
      break;
    case CommandCode::CharRight:
    case CommandCode::PageDown:
      ++selected;
      m.redraw = true;
      break;
    case CommandCode::TextStart:
      selected = 0;
      m.redraw = true;
      break;
    case CommandCode::TextEnd:
      selected = static_cast<int16_t>(count - 1);
      m.redraw = true;
      break;
    case CommandCode::Enter:
      if (chooseItem(ed, m.walk, selected)) next = MenuKey::Run;
      m.redraw = true;
      break;
    case CommandCode::Menu: {
      if (!node->parent) return MenuKey::Close;
      // In the Edit confirmation the path is "FE$": the first step up leaves "FE" on the itemless
      // kEditItem, the second leaves "F" on the File menu, which can be shown. From an ordinary
      // submenu one step is enough.
      int levels = (node->flags & kMenuConfirm) ? 2 : 1;
      for (int i = 0; i < levels; ++i) goUp(m.walk);
      m.redraw = true;
      // The step up from the Replace or Search answers ends on an item node that has no line to
      // show, so it must run again. Other levels are left for a node that has items, and the menu
      // just waits for the next key there.
      if ((m.walk.node->flags & kMenuRerun) != 0) next = MenuKey::Run;
      break;
    }
    default:
      // Keys without a command arrive here as well, as do Ctrl+Left and Ctrl+Right, which readKey
      // turns into word moves. Nothing has changed, so no redraw is asked for.
      beep(ed);
      break;
  }
  // The selection wraps around the level it was made on.
  if (selected > count - 1) selected = 0;
  if (selected < 0) selected = static_cast<int16_t>(count - 1);
  return next;
}

// A letter: chooses the item it begins, in either case.
MenuKey letterKey(Editor& ed, MenuSession& m, uint8_t letter) {
  // The items begin with capitals or digits, so the typed letter is raised to upper case before
  // the search. Only the first byte of a typed character gets this far.
  int j = findItem(m.walk.node->items, upperCase(letter));
  if (j < 0) {
    beep(ed);
    return MenuKey::Stay;
  }
  m.redraw = true;
  // An item with a submenu returns Stay, and the next turn of the loop shows the new level.
  return chooseItem(ed, m.walk, j) ? MenuKey::Run : MenuKey::Stay;
}

// Runs the command the path names and follows its result; false when the
// menu closes.
bool runAndFollow(Editor& ed, MenuSession& m, int& quitFlag) {
  // The help must go before the command runs, since the command may put its own question or
  // message on this row.
  clearRow(ed, kMessageRow);
  showWait(ed);
  // One command, one step of the undo history (each Replace answer is one).
  beginUndoStep(ed);
  CommandResult result = dispatchMenuCommand(ed, m.walk);
  // The step is closed before the result is followed, so a command and the answer given later in
  // its follow-up menu are separate steps.
  endUndoStep(ed);
  if (hasFailed(result)) {
    // Matters when the menu stays open, as after kBack with kFailed; if the menu closes, the
    // session and this flag end with it.
    m.keepMessage = true;
    beep(ed);
  }
  // Set whatever the result, because a command may have drawn over the item line, for example with
  // a question on row 0.
  m.redraw = true;
  switch (nextStep(result)) {
    case kBack:
      // A command run from "BW" returns to the Block menu with the path "B"; one run from "S$F"
      // returns to the search answers with "S$".
      return goUp(m.walk);
    case kFollowUp: {
      const MenuNode* from = m.walk.node;
      // A run node without children has no follow-up menu; kFollowUp from such a command closes
      // the menu.
      const MenuNode* child = from->children ? from->children[selectedOf(ed, from)] : nullptr;
      if (!child) return false;
      // The '$' takes the place of an item letter for this level, so "FQ" becomes "FQ$" and the
      // answer Y completes "FQ$Y".
      appendToPath(m.walk, '$');
      m.walk.node = child;
      // The follow-up menu starts at its first item every time it is entered, whatever was chosen
      // in it before.
      selectedOf(ed, child) = 0;
      return true;
    }
    case kDone:
      return false;
    case kExit:
      // The menu closes on kExit in either case, but with a message pending quitFlag is left as
      // the caller set it.
      if (!ed.status.messagePending) quitFlag = 1;
      return false;
    case kFailed:  // a bit, never a step
      break;
  }
  return true;
}

}  // namespace

// Each turn shows the level, waits for one key and either stays, runs a command or closes. A
// command's result may lead back into the loop on another level. quitFlag is only ever set to 1
// here and never cleared, so the caller must give it its starting value.
void openMenu(Editor& ed, int& quitFlag) {
  MenuSession m;
  m.walk.node = &kRoot;
  // The root opens at Adjust each time; the levels below are reset as chooseItem enters them.
  selectedOf(ed, &kRoot) = 0;
  for (;;) {
    // Counted anew each turn, since the last key or command may have moved the walk to another
    // level.
    const int count = countItems(m.walk.node->items);
    if (count == 0) break;  // never shown: every itemless node runs or is passed through
    showLevel(ed, m, selectedOf(ed, m.walk.node));
    const TypedKey key = readKey(ed);
    const MenuKey next = key.isCommand ? commandKey(ed, m, key.command, count) : letterKey(ed, m, key.byte());
    // Escape at the root closes without running anything; commands that ran
    // before it (a Replace that went Back) still get the closing refresh.
    if (next == MenuKey::Close) break;
    // The command runs only for MenuKey::Run, and the loop goes on after it only if runAndFollow
    // found a level to show.
    if (next == MenuKey::Run && !runAndFollow(ed, m, quitFlag)) break;
  }
  closingRefresh(ed);
}

}  // namespace zu
