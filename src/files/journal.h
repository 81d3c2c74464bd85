// The recovery journals' files: where a text's journal goes, starting it
// afresh at a save and removing it when the text is given up, and at a load
// the recovery of a journal that an editor left behind.
#pragma once

#include "state/journal.h"

namespace zu {

struct Editor;

// The active text was just loaded, named or saved: its journal (none yet)
// goes beside its file when that directory takes files, else in the state
// directory, as does one of an unnamed text. base is the file's version.
void prepareJournal(Editor& ed, const JournalBase& base);
// The active text is given up: its journal is removed.
void dropJournal(Editor& ed);
// A clean save of the active text: its journal goes, and the next change
// starts a new one from the saved version.
void journalAfterSave(Editor& ed);
// The journals' records go to the host's writer in its key wait.
void installJournalHandOver(Editor& ed);
// A clean end of the editor: every journal is removed.
void endJournals(Editor& ed);
// After the active text was loaded (start, Edit, File Other): a journal of
// its file that an editor no longer running left is offered for recovery.
// True when something was asked or said.
bool offerRecovery(Editor& ed);

}  // namespace zu
