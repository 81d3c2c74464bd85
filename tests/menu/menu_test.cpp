// The command menu as the user drives it: item lines and help strings of
// every level, choosing by letter and by the cursor keys, backing up, the
// confirmations, result handling and the dispatch table's completeness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "menu/settings.h"
#include "menu_fixture.h"
#include "screen/status.h"
#include "state/editor.h"

namespace zu::test {
namespace {

// ---------------------------------------------------------------------------
// Every level: the letters that reach it, its item line and the help string
// of each item in order.

struct Level {
  // Typed right after the menu opens, so an empty string tests the root. "DT" goes down two
  // levels: Define, then Tabs.
  const char* keys;
  // Compared with row 0 after its trailing blanks are cut, and also the source from which itemSpan
  // works out where the highlight must be.
  const char* items;
  // In the order of the item line. Its size sets how many items the level test visits, so a help
  // string left out here would leave the last item unchecked.
  std::vector<const char*> help;
};

// The table is built on the first call and returned by reference, so a loop can hold references to
// its entries. The "FE" and "FQ" levels are the No/Yes confirmations, which File Quit enters only
// when the file buffer is modified; a test that walks this table must set that flag first.
const std::vector<Level>& levels() {
  static const std::vector<Level> table = {
      {"", "Adjust  Block  Convert  Define  File  Jump  Replace  Search  Undelete  Window",
       {"Adjust column alignment of line(s).",
        "Append,  Copy,  Delete,  Fill,  Insert,  Justify,  Print,  Write<file>",
        "Lowercase to uppercase, Spaces to tabs, Tabs to spaces, Uppercase to lowercase",
        "Case,  Ignore case,  Marker,  No tabs,  Paragraph,  Tab stops,  Use tabs,  Wrap",
        "Command,  Edit,  Merge,  Other,  Quit,  Save&exit,  Update,  Write",
        "Beginning,  End,  Line number,  Marker",
        "Replace a character string with another.",
        "Search for a character string.",
        "Insert at the cursor position the last deleted line.",
        "1-window,  2-windows,  Other-window"}},
      {"B", "Append  Copy  Delete  Fill  Insert  Justify  Print  Write",
       {"Append text between marker and cursor to block buffer.",
        "Copy text between marker and cursor into block buffer.",
        "Delete text between marker and cursor, and move it into block buffer.",
        "Fill lines from marker to cursor between margin boundaries.",
        "Insert at the cursor position the text held in the block buffer.",
        "Right-justify lines from marker to cursor.",
        "Send to printer the text between marker and cursor.",
        "Write text between marker and cursor to a disc file."}},
      {"C", "Lowercase->uppercase  Spaces->tabs  Tabs->spaces  Uppercase->lowercase",
       {"Convert to Upper case all characters between marker and cursor.",
        "Convert spaces to tabs in text between marker and cursor.",
        "Convert tabs to spaces in text between marker and cursor.",
        "Convert to Lower case all characters between marker and cursor."}},
      {"D", "Case  Ignore  Marker  No-tabs  Paragraph  Tabs  Use-tabs  Wordwrap",
       {"Make all search and all replace operations case-sensitive.",
        "Ignore case during search or replace operations.",
        "Define the marker to point to the current cursor location.",
        "Put ASCII spaces in the buffer when the TAB key is pressed.",
        "Set left and right margins for paragraph formatting",
        "Define the columns for tab stops.",
        "Put ASCII tab characters in the buffer when the TAB key is pressed.",
        "Disable,  Enable"}},
      {"DT", "Fixed  Variable", {"Define fixed tab intervals.", "Define tab stops at variable columns."}},
      {"DW", "Disable  Enable", {"Disable wordwrap.", "Enable wordwrap."}},
      {"F", "Command  Edit  Merge  Other  Profile  Quit  Save+exit  Update  Write",
       {"Execute MS-DOS commands from within the editor.",
        "Clear this file buffer and begin editing a new file.",
        "Merge a disc file into this file buffer at the cursor location.",
        "Switch to the other file buffer.",
        "Write a profile file for this extension (ZUCONFIG must be SET in environment).",
        "Quit this file buffer without saving, return to other file buffer or MS-DOS.",
        "Save this file buffer and return to other buffer or MS-DOS.",
        "Write this file buffer to disc and continue editing.",
        "Write this file buffer to a different disc file and continue editing."}},
      {"FE", "No   Yes", {"Abandon this file buffer without saving?", "Abandon this file buffer without saving?"}},
      {"FQ", "No   Yes", {"Abandon changes without saving?", "Abandon changes without saving?"}},
      {"J", "Beginning  End  Line  Marker",
       {"Move cursor to beginning of file buffer.", "Move cursor to end of file buffer.",
        "Move cursor to a specific line number.", "Move cursor to the marker position."}},
      {"W", "1-window  2-windows  Other-window",
       {"Goto single window mode.", "Goto two window mode.", "Goto other window."}},
  };
  return table;
}

// Start column and length of item j of an item line.
std::pair<int, int> itemSpan(const std::string& items, int j) {
  // Starts at -1 so that the first item start found makes it 0. An item starts at a nonblank that
  // is at index 0 or follows a blank, so the width of the gap between items does not matter. For
  // "No   Yes" and j = 1, index 0 counts as item 0 and index 5 as item 1, which gives {5, 3}.
  int count = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] != ' ' && (i == 0 || items[i - 1] == ' ')) {
      if (++count == j) {
        // The last item of a line has no blank after it, so find returns npos and the end of the
        // string takes its place.
        size_t end = items.find(' ', i);
        if (end == std::string::npos) end = items.size();
        return {static_cast<int>(i), static_cast<int>(end - i)};
      }
    }
  }
  // With no item j the span is empty: no column satisfies both c >= -1 and c < -1, so the caller
  // would then expect a row without highlight.
  return {-1, 0};
}

// Relies on the keys running out inside the menu: openMenu then ends through ScriptExhausted, and
// the rows stay as the menu last drew them. Item j is reached by pressing Right j times from the
// first item, which also shows that a level opens with its first item highlighted.
TEST(MenuLevels, ItemLineHelpAndHighlightOfEveryItem) {
  for (const Level& level : levels()) {
    for (size_t j = 0; j < level.help.size(); ++j) {
      SCOPED_TRACE(std::string("keys \"") + level.keys + "\", item " + std::to_string(j));
      // A new fixture for each item keeps the highlight, the beep count and the key script of one
      // step from reaching the next.
      MenuFixture m;
      m.ed.active.modified = true;  // so that Edit and Quit ask first
      m.type(level.keys).press(key::Right, static_cast<int>(j)).openMenu();
      // If a letter of the path had run a command that closes the menu, rows 0 and 1 would no
      // longer show this level, so the test stops here.
      ASSERT_FALSE(m.closed);
      EXPECT_EQ(m.row(0), level.items);
      EXPECT_EQ(m.row(1), level.help[j]);
      auto [start, length] = itemSpan(level.items, static_cast<int>(j));
      // Checks the whole row, not just the item, so a highlight left behind on a neighbouring item
      // or on the blanks between items fails too. For item 1 of the root, "Block", the span is
      // columns 8 to 12.
      for (int c = 0; c < 80; ++c) {
        uint8_t expected = (c >= start && c < start + length) ? 0x78 : 0x07;
        ASSERT_EQ(m.host.attributeAt(c, 0), expected) << "column " << c;
      }
      for (int c = 0; c < 80; ++c) ASSERT_EQ(m.host.attributeAt(c, 1), 0x07) << "help column " << c;
      EXPECT_EQ(m.host.beeps, 0);
    }
  }
}

// No keys are pushed, so the menu is drawn once and the script ends at its first read. The six B's
// in the second picture are the width of "Adjust"; the help row below has none.
TEST(MenuLevels, OpeningShowsRootWithAdjustHighlighted) {
  MenuFixture m;
  m.openMenu();
  EXPECT_SCREEN(m.host, 0, R"(
Adjust  Block  Convert  Define  File  Jump  Replace  Search  Undelete  Window|
Adjust column alignment of line(s).|
)", R"(
BBBBBB|
|
)");
}

// The answer menus of Replace and Search are entered only through their
// commands' FollowUp; their records are checked here.
TEST(MenuTree, AnswerMenusAndConfirmationFlags) {
  // Children stand in the order of the item line, so an index here is a position in it: at the
  // root 4 is File, 6 Replace and 7 Search, and under File 1 is Edit and 5 Quit. Adding or moving
  // an item shifts these numbers.
  const MenuNode& root = menuRoot();
  const MenuNode* replace = root.children[6];
  const MenuNode* search = root.children[7];
  // Equality rather than a bit test, so a further flag on the node fails as well.
  EXPECT_EQ(replace->flags, kMenuRun | kMenuRerun);
  EXPECT_EQ(search->flags, kMenuRun | kMenuRerun);
  const MenuNode* replaceAnswers = replace->children[0];
  EXPECT_STREQ(replaceAnswers->items, "All  Continue  Once  Skip  Quit");
  const char* replaceHelp[] = {"Replace all occurrences from cursor to end of buffer.",
                               "Replace this occurrence and keep searching.", "Replace this occurrence and quit.",
                               "Don't replace this occurrence but keep searching.", "Quit replacing."};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(replaceAnswers->help[i], replaceHelp[i]);
  const MenuNode* searchAnswers = search->children[0];
  EXPECT_STREQ(searchAnswers->items, "Forward  Backward  Quit");
  const char* searchHelp[] = {"Search forward for next occurrence.", "Search backward for next occurrence.",
                              "Quit searching."};
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(searchAnswers->help[i], searchHelp[i]);

  const MenuNode* file = root.children[4];
  EXPECT_EQ(file->children[1]->children[0]->flags, kMenuConfirm);  // Edit
  EXPECT_EQ(file->children[5]->children[0]->flags, kMenuConfirm);  // Quit
}

// Every path that choosing can produce names an entry of the dispatch table.
void collectPaths(const MenuNode& node, std::string path, std::vector<std::string>& out) {
  // A node without children adds nothing more. Its own path, if it runs a command, was already
  // pushed by the caller.
  if (!node.children) return;
  int j = 0;
  for (const char* p = node.items; *p; ++p) {
    // Goes on only at the first letter of an item. The test p != node.items comes before p[-1] so
    // that nothing is read in front of the string. Signs inside an item, as in "Save+exit" or
    // "Lowercase->uppercase", follow a nonblank and so start no item.
    if (*p == ' ' || (p != node.items && p[-1] != ' ')) continue;
    // j advances only at item starts, which keeps children and item names in step. The child array
    // must therefore have an entry for each name in the line.
    const MenuNode& child = *node.children[j++];
    // The path grows by the item's first letter: Define, Tabs, Fixed gives "DTF". Two items of one
    // level with the same first letter would give the same path.
    std::string childPath = path + *p;
    if (child.flags & kMenuRun) {
      // The run node's path is recorded before its answers are followed. File Quit gives "FQ"
      // first and then, through its confirmation, "FQ$N" and "FQ$Y".
      out.push_back(childPath);
      // A run node's only child is entered by FollowUp, which adds '$'.
      if (child.children) collectPaths(*child.children[0], childPath + "$", out);
    } else {
      collectPaths(child, childPath, out);
    }
  }
}

// Compares the tree and the dispatch table from both sides. The fixed list catches a command that
// has dropped out of the tree or out of the table; the collected paths catch a new menu item that
// was given no command. A new command should be added to the list as well, because the second
// check alone would not notice its later removal.
TEST(MenuTree, DispatchCoversEveryCommand) {
  std::vector<std::string> paths;
  collectPaths(menuRoot(), "", paths);
  const char* expected[] = {"A",   "BA",  "BC",   "BD",   "BF",  "BI",  "BJ",  "BP",  "BW",  "CL",  "CS",  "CT",
                            "CU",  "DC",  "DI",   "DM",   "DN",  "DP",  "DTF", "DTV", "DU",  "DWD", "DWE", "FC",
                            "FE",  "FE$N", "FE$Y", "FM",  "FO",  "FP",  "FQ",  "FQ$N", "FQ$Y", "FS", "FU",  "FW",
                            "JB",  "JE",  "JL",   "JM",   "R",   "R$A", "R$C", "R$O", "R$S", "R$Q", "S",   "S$F",
                            "S$B", "S$Q", "U",    "W1",   "W2",  "WO"};
  for (const char* p : expected) {
    EXPECT_NE(std::find(paths.begin(), paths.end(), p), paths.end()) << p << " cannot be chosen";
    EXPECT_TRUE(isMenuCommand(p)) << p;
  }
  for (const std::string& p : paths) EXPECT_TRUE(isMenuCommand(p.c_str())) << p << " has no command";
  // Four characters is the length of the longest paths in the list, such as "FE$N": two letters,
  // the '$' and the answer.
  for (const std::string& p : paths) EXPECT_LE(p.size(), 4u) << p;
}

// ---------------------------------------------------------------------------
// Moving the highlight.

struct Move {
  // Pushed in order before the menu opens, starting from Adjust, the root's first item.
  std::vector<Key> keys;
  const char* highlighted;
};

// The root has ten items, from Adjust to Window. Left from the first wraps to the last and Right
// from the last wraps to the first. PgDn and PgUp move by one item like Right and Left, not by a
// page: two PgDn end on Convert and two PgUp on Undelete.
TEST(MenuKeys, CursorKeysMoveAndWrap) {
  const std::vector<Move> moves = {
      {{key::Left}, "Window"},
      {{key::Left, key::Right}, "Adjust"},
      {{key::Right, key::Right}, "Convert"},
      {{key::End}, "Window"},
      {{key::End, key::Right}, "Adjust"},
      {{key::Right, key::Right, key::Right, key::Home}, "Adjust"},
      {{key::PgDn, key::PgDn}, "Convert"},
      {{key::PgUp}, "Window"},
      {{key::PgUp, key::PgUp}, "Undelete"},
  };
  for (const Move& move : moves) {
    MenuFixture m;
    for (Key k : move.keys) m.press(k);
    m.openMenu();
    EXPECT_EQ(m.highlighted(), move.highlighted);
    EXPECT_EQ(m.host.beeps, 0);
  }
}

TEST(MenuKeys, EnterChoosesTheHighlightedItem) {
  MenuFixture m;
  // Four steps right from Adjust pass Block, Convert and Define and stop on File, whose submenu
  // Enter opens at its first item.
  m.press(key::Right, 4).press(key::Enter).openMenu();
  EXPECT_EQ(m.row(0), "Command  Edit  Merge  Other  Profile  Quit  Save+exit  Update  Write");
  EXPECT_EQ(m.highlighted(), "Command");
}

TEST(MenuKeys, LettersInEitherCase) {
  for (const char* keys : {"b", "B"}) {
    MenuFixture m;
    m.type(keys).openMenu();
    EXPECT_EQ(m.row(0), "Append  Copy  Delete  Fill  Insert  Justify  Print  Write");
    EXPECT_EQ(m.highlighted(), "Append");
  }
  MenuFixture m;
  // Lower case has to work below the root too: d opens Define and t its Tabs submenu.
  m.type("dt").openMenu();
  EXPECT_EQ(m.row(0), "Fixed  Variable");
}

TEST(MenuKeys, BadLettersAndKeysBeepAndChangeNothing) {
  MenuFixture m;
  // No item of the Block menu starts with x, so the letter beeps. Moving to Copy first shows that
  // the highlight stays where it was and does not fall back to the first item.
  m.type("b").press(key::Right).type("x").openMenu();
  EXPECT_EQ(m.host.beeps, 1);
  EXPECT_EQ(m.highlighted(), "Copy");
  EXPECT_EQ(m.row(1), "Copy text between marker and cursor into block buffer.");

  // Up, Down, Shift+Left and Ctrl+Right are not menu keys; digits pick
  // only in the Window menu.
  MenuFixture n;
  // Five refused keys, five beeps: one for each of the four special keys and one for the digit,
  // since no root item starts with 1.
  n.press(key::Up).press(key::Down).press(key::ShiftLeft).press(key::CtrlRight).type("1").openMenu();
  EXPECT_EQ(n.host.beeps, 5);
  EXPECT_EQ(n.highlighted(), "Adjust");
  EXPECT_EQ(n.row(0), "Adjust  Block  Convert  Define  File  Jump  Replace  Search  Undelete  Window");
}

// ---------------------------------------------------------------------------
// Backing up and closing.

TEST(MenuBack, EscapeAtTheRootClosesWithoutRunningAnything) {
  // Escape and F8 act alike here. Moving the highlight to Block first shows that closing does not
  // choose the highlighted item.
  for (Key k : {key::Esc, key::F8}) {
    MenuFixture m;
    m.press(key::Right).press(k).openMenu();
    EXPECT_TRUE(m.closed);
    EXPECT_EQ(m.quitFlag, 0);
    EXPECT_EQ(m.host.beeps, 0);
  }
}

// Going up restores the item through which the level was entered, not the parent's first item.
// From Fixed/Variable one Escape leads to Define with Tabs highlighted.
TEST(MenuBack, EscapeGoesUpOneLevelWithTheChosenItemHighlighted) {
  MenuFixture m;
  m.type("B").press(key::Esc).openMenu();
  EXPECT_FALSE(m.closed);
  EXPECT_EQ(m.highlighted(), "Block");
  EXPECT_EQ(m.row(1), "Append,  Copy,  Delete,  Fill,  Insert,  Justify,  Print,  Write<file>");

  MenuFixture d;
  d.type("DT").press(key::Esc).openMenu();
  EXPECT_EQ(d.row(0), "Case  Ignore  Marker  No-tabs  Paragraph  Tabs  Use-tabs  Wordwrap");
  EXPECT_EQ(d.highlighted(), "Tabs");
  // This Escape closes the menu at the root. Without the main loop nothing paints the title back
  // over row 0, so the root's item line can still be read after closing.
  d.press(key::Esc).openMenu();  // opening again starts at the root's first item
  EXPECT_EQ(d.highlighted(), "Adjust");
}

// A confirmation counts as one level of its own: the first Escape leads from No/Yes to the File
// menu with the asking item highlighted and its own help shown, the second from there to the root.
TEST(MenuBack, EscapeInAConfirmationReturnsToTheFileMenu) {
  struct Case {
    const char* keys;
    const char* item;
    const char* help;
  };
  for (Case c : {Case{"FQ", "Quit", "Quit this file buffer without saving, return to other file buffer or MS-DOS."},
                 Case{"FE", "Edit", "Clear this file buffer and begin editing a new file."}}) {
    MenuFixture m;
    // Needed to get into the confirmation at all. On an unmodified file buffer File Quit exits at
    // once, and the Escape would never be read.
    m.ed.active.modified = true;
    m.type(c.keys).press(key::Esc).openMenu();
    EXPECT_FALSE(m.closed);
    EXPECT_EQ(m.row(0), "Command  Edit  Merge  Other  Profile  Quit  Save+exit  Update  Write");
    EXPECT_EQ(m.highlighted(), c.item);
    EXPECT_EQ(m.row(1), c.help);
    // One more Escape: the root, with File highlighted.
    MenuFixture n;
    n.ed.active.modified = true;
    n.type(c.keys).press(key::Esc, 2).openMenu();
    EXPECT_EQ(n.highlighted(), "File");
  }
}

TEST(MenuBack, SubmenusStartAtTheirFirstItem) {
  MenuFixture m;
  // End puts the highlight on Write before the level is left. If the submenu remembered its
  // position, the second B would show Write again instead of Append.
  m.type("B").press(key::End).press(key::Esc).type("B").openMenu();
  EXPECT_EQ(m.highlighted(), "Append");
}

// ---------------------------------------------------------------------------
// Results.

TEST(MenuResults, ModeItemsCloseTheMenuAndSetTheirFlag) {
  struct Case {
    const char* keys;
    // A pointer to member lets one loop set and check a different setting in each case.
    int16_t Settings::*field;
    // The opposite of the value the command sets, so a case passes only if the command really
    // wrote the field and did not merely find it right.
    int16_t before;
    int16_t after;
  };
  const Case cases[] = {
      {"DC", &Settings::caseSensitive, 0, 1}, {"DI", &Settings::caseSensitive, 1, 0},
      {"DN", &Settings::useTabs, 1, 0},       {"DU", &Settings::useTabs, 0, 1},
      {"DWE", &Settings::wordWrap, 0, 1},     {"DWD", &Settings::wordWrap, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuFixture m;
    m.ed.active.settings.*c.field = c.before;
    m.type(c.keys).openMenu();
    EXPECT_TRUE(m.closed);
    EXPECT_EQ(m.ed.active.settings.*c.field, c.after);
    EXPECT_EQ(m.quitFlag, 0);
    EXPECT_EQ(m.host.beeps, 0);
  }
}

// The Window commands close the menu with the new layout; File Other asks
// for the file, and Escape there goes back to the File menu with one file
// buffer as before.
TEST(MenuResults, WindowAndOtherCommands) {
  // Each string is typed into an opening of its own, because a Window command closes the menu. The
  // three numbers describe the layout after the last opening.
  struct Case { std::vector<const char*> openings; int mode; int top; int height; };
  // The rows add up to 25. One window covers rows 3 to 24 (3 + 22). With two, the upper covers 3
  // to 12, row 13 holds the divider, and the lower covers 14 to 24 (14 + 11). WO and W1 with one
  // window leave the layout as it is.
  const Case cases[] = {
      {{"W2"}, 1, 3, 10},
      {{"W2", "WO"}, 2, 14, 11},
      {{"W2", "WO", "W1"}, 0, 3, 22},
      {{"WO"}, 0, 3, 22},
      {{"W1"}, 0, 3, 22},
  };
  for (const Case& c : cases) {
    MenuFixture m;
    m.setText("one\r\ntwo\r\n");
    for (const char* keys : c.openings) {
      SCOPED_TRACE(keys);
      m.type(keys).openMenu();
      EXPECT_TRUE(m.closed);
    }
    EXPECT_EQ(m.ed.windows.windowMode, c.mode);
    EXPECT_EQ(m.ed.windows.windowTop, c.top);
    EXPECT_EQ(m.ed.windows.windowHeight, c.height);
    EXPECT_EQ(m.quitFlag, 0);
    EXPECT_EQ(m.host.beeps, 0);
    // Without the main loop nothing redraws the window over row 13 after W1.
    if (c.mode != 0) {
      // row() cuts only trailing blanks, so the comparison demands a divider over the full 80
      // columns.
      EXPECT_EQ(m.row(13), std::string(80, '-'));
    }
  }
  MenuFixture m;
  // Escape answers the file prompt, so no second file buffer may remain from the attempt:
  // bufferCount must still be 1.
  m.type("FO").press(key::Esc).openMenu();
  EXPECT_FALSE(m.closed);
  EXPECT_EQ(m.row(0).substr(0, 13), "Command  Edit");
  EXPECT_EQ(m.ed.windows.bufferCount, 1);
}

// Without a block the block commands fail: the menu closes with their
// message kept and a beep. Insert needs no block.
TEST(MenuResults, BlockCommandsWithoutABlockCloseWithTheirMessage) {
  for (const char* keys : {"BA", "BC", "BD", "BF", "BJ"}) {
    MenuFixture m;
    m.type(keys).openMenu();
    EXPECT_TRUE(m.closed) << keys;
    EXPECT_EQ(m.row(1), "Define block begin/end with marker and cursor.") << keys;
    // The pending flag matters beyond the text on the row: as
    // ExitWithAPendingMessageKeepsTheProgramRunning shows, it also holds back an exit.
    EXPECT_TRUE(m.ed.status.messagePending) << keys;
    EXPECT_EQ(m.host.beeps, 1) << keys;
  }
  MenuFixture m;
  m.type("BI").openMenu();
  EXPECT_TRUE(m.closed);
  // An empty row 1 means both that the help string was cleared before the command ran and that the
  // command left no message.
  EXPECT_EQ(m.row(1), "");
  EXPECT_EQ(m.host.beeps, 0);
}

// The WAIT text is put up while a command runs. It is still there afterwards because these tests
// have no main loop to redraw the title.
TEST(MenuResults, RunningACommandClearsTheHelpAndShowsWait) {
  MenuFixture m;
  m.type("DC").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.row(0), "WAIT .....");
  EXPECT_EQ(m.row(1), "");
}

// The same keys on an unmodified buffer set quitFlag to 1 when no message is pending. Here the
// flag stays 0 although the menu closes.
TEST(MenuResults, ExitWithAPendingMessageKeepsTheProgramRunning) {
  MenuFixture m;
  m.ed.status.messagePending = true;
  m.type("FQ").openMenu();
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.quitFlag, 0);
}

}  // namespace
}  // namespace zu::test
