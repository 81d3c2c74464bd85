// Recording a text's changes in its recovery journal: every change reported
// to applyTextChange is appended in memory here, and at each key wait what
// was appended goes to the host, which writes it away from the key path.
#pragma once

#include <cstdint>

namespace zu {

struct Editor;
struct JournalState;
class Host;
struct TextChange;

// The change just made to the active text (the inserted bytes are in it).
// The first change of a clean text asks for a full copy of it instead, as
// does one after the journal grew past the text's own size or many changes;
// the copy is taken at the next hand-over.
void journalTextChange(Editor& ed, const TextChange& change);
// A full copy of the active text now, replacing what the journal held.
void takeJournalCopy(Editor& ed);
// In the key wait (the host's idle handler): the records of both texts to
// the host, each batch closed by a commit, and a copy that is due taken;
// notes a journal whose writing failed.
void handOverJournals(Editor& ed);
// True once for each journal that could not be written (then it is marked as said).
bool takeJournalFailure(Editor& ed);
// Ends a journal: its file removed when asked, the record ready for a new one
// (its place and base kept).
void closeJournal(Host& host, JournalState& journal, bool remove);

}  // namespace zu
