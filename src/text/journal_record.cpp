// Recording a text's changes in its recovery journal.
#include "text/journal_record.h"

#include "platform/host.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/journal_format.h"
#include "text/text_change.h"

namespace zu {

namespace {

// Past these the journal starts again from a full copy, so that recovery
// stays quick: more bytes of changes than the text itself holds (and some
// to spare for a small text), or many changes.
constexpr int64_t kSpareBytes = 65536;
constexpr int32_t kMostChanges = 100000;

}  // namespace

void takeJournalCopy(Editor& ed) {
  JournalState& j = ed.journals.active;
  const GapBuffer& t = ed.text;
  j.pending.clear();
  // A journal already on disc is replaced whole; a new one is simply made.
  j.pendingFresh = j.id >= 0;
  if (!j.started) j.startTime = ed.host.clockSeconds();
  j.pending.insert(j.pending.end(), kJournalMark, kJournalMark + kJournalMarkSize);
  j.recordsFrom = kJournalMarkSize;
  JournalHeader h;
  h.pid = ed.host.processId();
  h.startTime = j.startTime;
  h.base = j.base;
  h.host = ed.host.hostName();
  h.name = j.fileName;
  appendJournalHeader(j.pending, h);
  const uint8_t* m = ed.memory.data();
  appendJournalCopy(j.pending, ed.active.textForm, ed.active.endMarkOnDisc, m + (t.textBase + 1).at,
                    static_cast<size_t>((t.gapStart - t.textBase) - 1), m + t.gapEnd.at,
                    static_cast<size_t>(t.textEnd - t.gapEnd));
  j.started = true;
  j.copyDue = false;
  j.bytesSinceCopy = 0;
  j.changesSinceCopy = 0;
}

void journalTextChange(Editor& ed, const TextChange& c) {
  JournalState& j = ed.journals.active;
  if (j.path.empty() || j.failed || j.copyDue) return;
  if (!j.started || j.bytesSinceCopy > textLength(ed) + kSpareBytes || j.changesSinceCopy >= kMostChanges) {
    // The copy is taken in the key wait, away from the key: it holds this
    // change and every one until then.
    j.copyDue = true;
    j.pending.clear();
    j.recordsFrom = 0;
    return;
  }
  // The inserted bytes, on one side of the gap or both.
  const GapBuffer& t = ed.text;
  const int32_t cursor = cursorOffset(ed);
  const uint8_t* m = ed.memory.data();
  const int32_t end = c.at + c.inserted;
  const int32_t beforeGap = c.at < cursor ? std::min(end, cursor) - c.at : 0;
  const int32_t afterFrom = std::max(c.at, cursor);
  const size_t before = j.pending.size();
  appendJournalChange(j.pending, c.at, c.removed, m + (t.textBase + c.at).at, static_cast<size_t>(beforeGap),
                      m + (t.gapEnd + (afterFrom - cursor)).at, static_cast<size_t>(c.inserted - beforeGap));
  j.bytesSinceCopy += static_cast<int64_t>(j.pending.size() - before);
  ++j.changesSinceCopy;
}

void handOverJournals(Editor& ed) {
  if (ed.journals.active.copyDue && !ed.journals.active.failed) takeJournalCopy(ed);
  for (JournalState* j : {&ed.journals.active, &ed.journals.parked}) {
    if (j->id >= 0 && !j->failed && ed.host.journalFailed(j->id)) j->failed = true;
    if (j->failed) {
      j->pending.clear();
      j->recordsFrom = 0;
      continue;
    }
    if (j->pending.empty()) continue;
    appendJournalCommit(j->pending);
    sealJournalRecords(j->pending, j->recordsFrom);
    j->recordsFrom = 0;
    if (j->id < 0) {
      j->id = ed.host.journalOpen(j->path, j->replaceAtStart);
      j->replaceAtStart = false;
    }
    ed.host.journalWrite(j->id, j->pending, j->pendingFresh);
    j->pending.clear();
    j->pendingFresh = false;
  }
}

bool takeJournalFailure(Editor& ed) {
  for (JournalState* j : {&ed.journals.active, &ed.journals.parked}) {
    if (j->failed && !j->failureShown) {
      j->failureShown = true;
      return true;
    }
  }
  return false;
}

void closeJournal(Host& host, JournalState& j, bool remove) {
  if (j.id >= 0) host.journalClose(j.id, remove);
  j.id = -1;
  j.started = false;
  j.copyDue = false;
  j.failed = false;
  j.failureShown = false;
  j.pending.clear();
  j.recordsFrom = 0;
  j.pendingFresh = false;
  j.replaceAtStart = false;
  j.bytesSinceCopy = 0;
  j.changesSinceCopy = 0;
}

}  // namespace zu
