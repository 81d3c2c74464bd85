// The recovery journals' files and the recovery at a load.
#include "files/journal.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "input/keys.h"
#include "platform/host.h"
#include "screen/status.h"
#include "screen/video.h"
#include "state/editor.h"
#include "text/gap_buffer.h"
#include "text/journal_format.h"
#include "text/journal_record.h"
#include "text/text_change.h"

namespace zu {

namespace {

constexpr const char* kJournalSuffix = ".zu-journal";
constexpr size_t kLongestStateName = 200;  // of a journal named after a whole path

std::string activeName(const Editor& ed) {
  return std::string(ed.active.name.data(), strnlen(ed.active.name.data(), kNameSize));
}

std::string lastPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The state directory, made (0700) when it is missing; empty when there is none.
std::string stateDirectory(Editor& ed) {
  std::string dir = ed.host.stateDirectory();
  if (dir.empty() || ed.host.dosMakeDirectory(dir.c_str()).error != kDosOk) return {};
  return dir;
}

// The journal of a file beside it: ".name.zu-journal".
std::string besidePlace(const std::string& full) {
  return directoryPart(full) + "/." + lastPart(full) + kJournalSuffix;
}

// The journal of a file in the state directory: its whole path, '/' as '%'.
std::string statePlace(const std::string& dir, const std::string& full) {
  std::string name;
  for (char c : full) {
    if (c == '%') name += "%%";
    else name += c == '/' ? '%' : c;
  }
  if (name.size() > kLongestStateName) name = name.substr(name.size() - kLongestStateName);
  return dir + "/" + name + kJournalSuffix;
}

std::string journalPlace(Editor& ed, const std::string& name) {
  if (!name.empty()) {
    const std::string full = ed.host.fullPath(name.c_str());
    if (ed.host.directoryWritable(directoryPart(full).c_str())) return besidePlace(full);
    const std::string dir = stateDirectory(ed);
    return dir.empty() ? std::string() : statePlace(dir, full);
  }
  const std::string dir = stateDirectory(ed);
  if (dir.empty()) return {};
  return dir + "/unnamed-" + std::to_string(ed.host.processId()) + "-" +
         std::to_string(++ed.journals.unnamedCount) + kJournalSuffix;
}

// Our own journal cannot take a place that another journal holds.
void moveOwnJournalFrom(Editor& ed, const std::string& taken) {
  JournalState& j = ed.journals.active;
  if (j.path == taken) j.path += "." + std::to_string(ed.host.processId());
}

void showJournalMessage(Editor& ed, const std::string& text) {
  showMessage(ed, text.c_str(), MessageStay::UntilNextKey, true);
}

// "Recover unsaved changes of <time>? (Y/N)" on row 0; true for Y.
bool askRecovery(Editor& ed, int64_t when) {
  char time[32] = "an earlier session";
  const auto t = static_cast<std::time_t>(when);
  std::tm local{};
  if (localtime_r(&t, &local) != nullptr) std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  char question[kScreenCols + 1];
  std::snprintf(question, sizeof question, "Recover unsaved changes of %s? (Y/N)", time);
  clearRow(ed, kTitleRow);
  writeString(ed, 0, kTitleRow, '@', question);
  setCursor(ed, static_cast<int>(std::strlen(question)) + 1, kTitleRow);
  for (;;) {
    const TypedKey key = readKey(ed);
    if (key.is(CommandCode::Menu)) return false;  // Escape: as N, nothing is lost
    if (!key.isCommand) {
      const uint8_t c = key.byte();
      if (c == 'Y' || c == 'y') return true;
      if (c == 'N' || c == 'n') return false;
    }
    beep(ed);
  }
}

// The recovered text becomes the active text, at its start, modified.
bool installText(Editor& ed, const RecoveredJournal& r) {
  GapBuffer& t = ed.text;
  const auto n = static_cast<int64_t>(r.text.size());
  if (n > (t.textEnd - t.textBase) - 5) return false;
  const HugePtr first = t.textEnd - static_cast<int32_t>(n);
  if (n > 0) std::memcpy(ed.memory.data() + first.at, r.text.data(), static_cast<size_t>(n));
  t.gapStart = t.textBase + 1;
  t.gapEnd = first;
  ed.memory[t.textEnd.at] = kEndMark;
  t.cursorColumn = 0;
  t.freeCount = gapSize(ed);
  t.lineEnds = countLineEndsIn(ed.memory.data() + first.at, static_cast<int32_t>(n));  // the end mark follows
  t.lineEndsKnown = true;
  FileBufferState& a = ed.active;
  a.cursorRow = 0;
  a.lineNumber = 1;
  a.markerOffset = 1;
  a.textForm = r.form;
  a.endMarkOnDisc = r.endMark;
  a.modified = true;
  ed.windows.otherWindowLine = 1;
  ed.windows.otherWindowRow = 0;
  ed.windows.otherWindowColumn = 0;
  requestRedraw(ed, Redraw::Window);
  return true;
}

bool sameVersion(const JournalBase& base, const FileVersion& now) {
  if (base.exists != now.exists) return false;
  return !base.exists || (base.size == now.size && base.mtimeNs == now.mtimeNs && base.hash == now.hash);
}

// Keeps a journal under a name of its own; the text's own place is free again.
std::string setAside(Editor& ed, const std::string& path) {
  std::string made;
  if (ed.host.journalSetAside(path.c_str(), made).error != kDosOk) {
    moveOwnJournalFrom(ed, path);
    return path;
  }
  return made;
}

void recoverFrom(Editor& ed, const std::string& path, const JournalFile& file) {
  const std::string name = activeName(ed);
  const RecoveredJournal r =
      readJournal(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size());
  if (r.outcome != RecoveredJournal::Outcome::NotAJournal) {
    const JournalHeader& h = r.header;
    // Our own other text's journal, or one whose editor still runs.
    for (const JournalState* own : {&ed.journals.parked}) {
      if (own->path == path && h.pid == ed.host.processId()) {
        moveOwnJournalFrom(ed, path);
        return;
      }
    }
    if (h.host == ed.host.hostName() && h.pid != ed.host.processId() && ed.host.processRunning(h.pid)) {
      moveOwnJournalFrom(ed, path);
      showJournalMessage(ed, name + " is being edited by another ZU (pid " + std::to_string(h.pid) + ").");
      return;
    }
  }
  if (r.outcome != RecoveredJournal::Outcome::Text) {
    const std::string kept = setAside(ed, path);
    showJournalMessage(ed, "Damaged journal kept as " + lastPart(kept) + "; nothing could be recovered.");
    return;
  }
  if (!askRecovery(ed, file.mtimeSeconds)) {
    const std::string kept = setAside(ed, path);
    showJournalMessage(ed, "Unsaved changes kept in " + lastPart(kept) + ".");
    return;
  }
  if (!installText(ed, r)) {
    // The text area cannot take it: the journal stays as it is.
    moveOwnJournalFrom(ed, path);
    reportInsufficientMemory(ed);
    return;
  }
  JournalState& j = ed.journals.active;
  const bool changed = !sameVersion(r.header.base, ed.host.fileVersion(name.c_str(), true));
  if (changed) {
    // The file is not what the changes were made to: the recovered text
    // stands beside it without its name, so that neither is lost.
    setAside(ed, path);
    ed.active.name.fill(0);
    prepareJournal(ed, JournalBase{});
    showJournalMessage(ed, name + " changed on disc since; the recovered text has no name." +
                               (r.damaged ? " (Journal damaged.)" : ""));
  } else {
    // The new journal replaces the old one at once, with the same base.
    j.path = path;
    j.replaceAtStart = true;
    j.base = r.header.base;
    if (r.damaged) showJournalMessage(ed, "The journal was damaged; what its whole records hold was recovered.");
  }
  j.startTime = r.header.startTime;
  j.started = true;  // the journal's own start time and base stay
  j.copyDue = true;
}

}  // namespace

void prepareJournal(Editor& ed, const JournalBase& base) {
  JournalState& j = ed.journals.active;
  closeJournal(ed.host, j, true);
  j.base = base;
  j.fileName = activeName(ed);
  j.path = ed.host.journalsKept() ? journalPlace(ed, j.fileName) : std::string();
  // The same file in both file buffers: each keeps a journal of its own.
  if (!j.path.empty() && j.path == ed.journals.parked.path) moveOwnJournalFrom(ed, j.path);
}

void dropJournal(Editor& ed) { closeJournal(ed.host, ed.journals.active, true); }

void journalAfterSave(Editor& ed) {
  const std::string name = activeName(ed);
  const FileVersion v = ed.host.journalsKept() ? ed.host.fileVersion(name.c_str(), true) : FileVersion{};
  prepareJournal(ed, JournalBase{v.exists, v.size, v.mtimeNs, v.hash});
}

void installJournalHandOver(Editor& ed) {
  ed.host.setIdleHandler([&ed] { handOverJournals(ed); });
}

void endJournals(Editor& ed) {
  closeJournal(ed.host, ed.journals.active, true);
  closeJournal(ed.host, ed.journals.parked, true);
}

bool offerRecovery(Editor& ed) {
  if (!ed.host.journalsKept() || ed.active.name[0] == 0) return false;
  const std::string full = ed.host.fullPath(ed.active.name.data());
  std::string places[2] = {besidePlace(full), {}};
  const std::string dir = ed.host.stateDirectory();
  if (!dir.empty()) places[1] = statePlace(dir, full);
  for (const std::string& path : places) {
    if (path.empty()) continue;
    const JournalFile file = ed.host.journalRead(path.c_str());
    if (file.kind == JournalFileKind::Missing) continue;
    if (file.kind == JournalFileKind::Refused) {
      moveOwnJournalFrom(ed, path);
      showJournalMessage(ed, lastPart(path) + " is no journal of yours; it was left alone.");
      return true;
    }
    recoverFrom(ed, path, file);
    return true;
  }
  return false;
}

}  // namespace zu
