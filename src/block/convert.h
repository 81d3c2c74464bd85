// Block Print and the Convert commands: the marked text sent to the printer
// with its tabs expanded, its letters turned to upper or lower case, and its
// tabs and blanks converted into each other by the current tab stops. The
// blank-to-tab conversion is shared with Adjust, which re-tabs indentation.
#pragma once

#include <cstdint>

#include "state/commands.h"

namespace zu {

struct Editor;

constexpr const char* kPrinterNotReadyText = "Printer not ready.";

// Block Print: LF CR, blanks up to the marker's column, the block with tabs
// expanded, LF CR. Done; Back + Failed when the printer failed; Done + Failed
// without a block.
CommandResult printBlock(Editor& ed);
// Lowercase->uppercase and Uppercase->lowercase, in place.
CommandResult upperCaseBlock(Editor& ed);
CommandResult lowerCaseBlock(Editor& ed);
// Tabs->spaces: each tab becomes the blanks up to its stop; stops with the
// memory report (Done + Failed) at the first tab whose blanks do not fit,
// the bytes before it converted.
CommandResult tabsToSpacesBlock(Editor& ed);
// Spaces->tabs over the block.
CommandResult spacesToTabsBlock(Editor& ed);

// Carries `count` bytes after the cursor across the gap, replacing each run
// of blanks that reaches a tab stop (or ends in a tab) by one tab. A single
// blank before a stop stays; from a quote or apostrophe to the end of its
// line nothing is replaced. A run that starts among the bytes is replaced
// whole even when it reaches past them. lineNumber is not kept in step (the
// callers know it). With markerFollows the marker stays on its character; else
// it keeps its offset (the block commands, whose marker lies before the bytes).
void spacesToTabs(Editor& ed, int32_t count, bool markerFollows);

}  // namespace zu
