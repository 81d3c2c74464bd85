// Search and Replace: finding the search string forwards or backwards from
// the cursor, with or without case, and replacing occurrences one by one or
// all of them to the end of the text. The answer menus call these again and
// again until the user quits.
#pragma once

#include <cstdint>

#include "state/commands.h"
#include "state/search.h"

namespace zu {

struct Editor;

// The menu's step after a search (SearchOutcome is in state/search.h):
// `onward` when found, the same with the failure shown when not found, and
// Done when there was no string to look for.
CommandResult stepAfterSearch(SearchOutcome outcome, CommandResult onward);

// Search: asks "Search for what?". Back on Escape, Done for an empty string,
// else FollowUp to "Forward  Backward  Quit" (nothing searched yet).
CommandResult searchCommand(Editor& ed);

// From the cursor on: the cursor goes right behind the first occurrence
// (one that begins at the cursor is found at once). Not found: the cursor
// stays and "Target string not found." is shown (no pending message).
// Kept as the last forward result.
SearchOutcome searchForward(Editor& ed);

// The occurrence that begins before the cursor and nearest to it (it may
// reach over the cursor); the cursor goes to its first character. Same
// results; the last forward result is left alone.
SearchOutcome searchBackward(Editor& ed);

// Replace: asks "Replace what?" and "Replace with what?", then looks for the
// first occurrence: FollowUp when found, FollowUp + Failed when not; either
// way the answer menu "All  Continue  Once  Skip  Quit" follows.
CommandResult replaceCommand(Editor& ed);

// An answer of the Replace menu: 'A' All, 'C' Continue, 'O' Once, 'S' Skip.
CommandResult replaceAnswer(Editor& ed, char answer);

// "Target string not found." on the message line; no pending message.
void reportNotFound(Editor& ed);

}  // namespace zu
