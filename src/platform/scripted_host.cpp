/*
 * Plays the host for tests: keys come from a queue, the screen lives in arrays, and file calls
 * reach real files through files_ unless a failure is staged. Most file calls follow one path: an
 * injected fault first, for some a read-only directory next, then the real operation on the
 * resolved name, and last an entry in dosCalls. readKey moves everything else on, ending a print
 * job and running idle and background work before it hands out a key. handleNames_ keeps the name
 * behind each open handle, so that faults and the disc limit can be matched by name on calls that
 * carry only a handle.
 */
#include "platform/scripted_host.h"

#include <algorithm>
#include <filesystem>

#include <clocale>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/posix_memory.h"
#include "platform/posix_process.h"
#include "platform/utf8.h"

namespace zu {

ScriptedHost::ScriptedHost(int32_t availableMemory) : available_(availableMemory) {
  // Character widths come from the C library, as on the terminal host; the
  // text is bytes unless a test turns utf8 on.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  setScreenSize(kScreenRows, kScreenCols);
}

// The new planes are filled before rows_ and columns_ change, because the old sizes are needed to
// find the old cells. video_ holds two bytes a cell, character then attribute; chars_ holds one
// value a cell.
void ScriptedHost::setScreenSize(int rows, int columns) {
  // The cells that still fit keep their places, as on a terminal; the rest
  // start blank.
  std::vector<uint8_t> video(static_cast<size_t>(rows) * columns * 2);
  // Zero means that the cell has no character of its own, and cellText then takes the byte in
  // video_.
  std::vector<uint32_t> chars(static_cast<size_t>(rows) * columns);
  for (size_t i = 0; i < video.size(); i += 2) {
    video[i] = ' ';
    video[i + 1] = 0x07;
  }
  for (int r = 0; r < std::min(rows, rows_) && !video_.empty(); ++r) {
    for (int c = 0; c < std::min(columns, columns_); ++c) {
      // Cells are copied one by one because a new width moves each row after the first: from 80 to
      // 100 columns, the start of row 1 goes from index 80 to index 100.
      const size_t from = static_cast<size_t>(r) * columns_ + c;
      const size_t to = static_cast<size_t>(r) * columns + c;
      video[to * 2] = video_[from * 2];
      video[to * 2 + 1] = video_[from * 2 + 1];
      chars[to] = chars_[from];
    }
  }
  rows_ = rows;
  columns_ = columns;
  video_.swap(video);
  chars_.swap(chars);
  // Every row that kept its cells may hold characters; the next key read looks.
  charRows_.assign(static_cast<size_t>(rows), 1);
  writtenRows_.assign(static_cast<size_t>(rows), 1);
}

// A resize waits in the key queue, so it takes effect in order with the keys around it, when
// readKey comes to it. Being WhenAsked, it also stops flushTypeAhead.
void ScriptedHost::pushResize(int rows, int columns) {
  Key k{BiosKey{}, 0, Arrival::WhenAsked, rows, columns};
  k.key.resized = true;
  keys_.push_back(k);
}

// The key takes the value `arrival` has now; changing it later affects only keys pushed after
// that.
void ScriptedHost::pushKey(uint8_t scan, uint8_t ascii, uint8_t shift) {
  keys_.push_back(Key{BiosKey{scan, ascii}, shift, arrival});
}

void ScriptedHost::type(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    auto c = static_cast<uint8_t>(ch);
    // A UTF-8 sequence is one typed character, as the terminal host decodes it.
    const auto* p = reinterpret_cast<const uint8_t*>(text.data()) + i;
    const int length = utf8SequenceLength(p, reinterpret_cast<const uint8_t*>(text.data()) + text.size());
    if (length > 1) {
      // The first byte gives its low bits and each following byte six more: C3 A9 gives 3, then 3
      // * 64 + 0x29 = 0xE9.
      char32_t cp = length == 2 ? (p[0] & 0x1F) : length == 3 ? (p[0] & 0x0F) : (p[0] & 0x07);
      for (int k = 1; k < length; ++k) cp = (cp << 6) | (p[k] & 0x3F);
      // A character outside CP437 arrives with byte 0, and its code point still tells what was
      // typed.
      const int byte = unicodeToCp437(cp);
      keys_.push_back(Key{BiosKey{0x39, static_cast<uint8_t>(byte < 0 ? 0 : byte), cp}, 0, arrival});
      // The loop's own step passes the last byte of the sequence.
      i += static_cast<size_t>(length - 1);
      continue;
    }
    uint8_t shift = 0;
    if ((c >= 'A' && c <= 'Z') || (c != 0 && std::string_view("!@#$%^&*()_+{}:\"~|<>?").find(ch) != std::string_view::npos)) {
      shift = kShiftLeft;
    } else if (c >= 1 && c <= 26 && c != 8 && c != 9 && c != 13) {
      shift = kCtrl;
    }
    uint8_t s = scan::forAscii(c);
    if (s == 0) s = 0x39;  // bytes no key types still arrive as characters
    pushKey(s, c, shift);
  }
}

BiosKey ScriptedHost::readKey() {
  // As on the terminal host, a print job ends at the next key read at the latest.
  if (printJobOpen) printerFinish();
  // As the terminal host does when it shows the screen: a written row seen
  // to hold no character is marked so, and its plane is no longer written.
  for (int r = 0; r < rows_ && marksRowsWithoutCharacters; ++r) {
    const size_t i = static_cast<size_t>(r);
    if (writtenRows_[i] == 0) continue;
    writtenRows_[i] = 0;
    const uint32_t* row = chars_.data() + i * columns_;
    // One cell that is not zero keeps the row marked. The mark is only cleared here, never set.
    if (charRows_[i] != 0 && std::all_of(row, row + columns_, [](uint32_t c) { return c == 0; })) charRows_[i] = 0;
  }
  // Else as the terminal's wait does while keys keep coming (which it does
  // by the clock): now and then.
  if (onIdle_ && (idleEveryKey || keys_.empty() || ++keysSinceIdle_ >= kKeysPerIdle)) {
    keysSinceIdle_ = 0;
    onIdle_();
  }
  // A negative backgroundStepsPerKey, or an empty queue, runs the work until it returns false.
  // Otherwise at most that many steps run before the key, so 2 gives two steps.
  for (int i = 0; background_ && (backgroundStepsPerKey < 0 || i < backgroundStepsPerKey || keys_.empty()); ++i) {
    if (!background_(false)) background_ = nullptr;
  }
  // Tested only after the idle and background work, so a key pushed by either is still delivered.
  if (keys_.empty()) throw ScriptExhausted{};
  // Work that the step limit left over gets its final call before the key is handed out.
  finishBackgroundWork();
  Key k = keys_.front();
  keys_.pop_front();
  if (k.key.resized) {
    // Resizes in a row count as one, and only the last size is applied. Going through a smaller
    // size on the way would lose cells that the last one has room for.
    while (!keys_.empty() && keys_.front().key.resized) {
      k = keys_.front();
      keys_.pop_front();
    }
    setScreenSize(k.rows, k.columns);
    return k.key;  // no key: a held key's run goes on past it
  }
  shift_ = k.shift;
  // flushTypeAhead compares the waiting keys with what is noted here, so each real key must pass
  // through it.
  held_.handedOut(k.key, k.shift);
  return k.key;
}

void ScriptedHost::flushTypeAhead() {
  // As the terminal host does: only copies of a held key that are already
  // waiting go, up to the first other key; a key still to come is not there
  // to drop.
  ++flushes;
  if (!held_.held()) return;
  // With `a` held and a, a, b, a all waiting, the first two go and b is the next key read; the
  // last a stays.
  while (!keys_.empty() && keys_.front().arrival == Arrival::Waiting && held_.isCopy(keys_.front().key, keys_.front().shift)) {
    dropped.push_back(keys_.front().key);
    keys_.pop_front();
  }
}

// One byte for each column, as stored in video_, so an index into the string is a column. The row
// must lie within the screen.
std::string ScriptedHost::rowText(int row) const {
  std::string s(static_cast<size_t>(columns_), ' ');
  for (int c = 0; c < columns_; ++c) {
    uint8_t ch = video_[(static_cast<size_t>(row) * columns_ + c) * 2];
    s[c] = ch == 0 ? ' ' : static_cast<char>(ch);
  }
  return s;
}

// The row as UTF-8. The second cell of a wide character is left out, so the string can hold fewer
// characters than the row has columns.
std::string ScriptedHost::cellText(int row) const {
  std::string s;
  for (int c = 0; c < columns_; ++c) {
    const uint32_t ch = chars_[static_cast<size_t>(row) * columns_ + c];
    if (ch == kCellWideTail) continue;
    const char32_t cp = ch != 0 ? static_cast<char32_t>(ch & ~kCellCodePoint)
                                : cp437ToUnicode(video_[(static_cast<size_t>(row) * columns_ + c) * 2]);
    appendUtf8Char(s, cp);
  }
  return s;
}

uint8_t ScriptedHost::attributeAt(int column, int row) const {
  return video_[(static_cast<size_t>(row) * columns_ + column) * 2 + 1];
}
uint8_t ScriptedHost::charAt(int column, int row) const { return video_[(static_cast<size_t>(row) * columns_ + column) * 2]; }

void ScriptedHost::actOnSignals() {
  // Counts the looks down: 3 lets two pass and hangs up at the third. At zero or below nothing
  // happens, so the signal comes once.
  if (signalAtLook <= 0 || --signalAtLook > 0) return;
  hangUp();
  throw ScriptExhausted{};
}

void ScriptedHost::hangUp() {
  if (onTerminate_) terminationReport = onTerminate_();
}

// Relative names are taken from `directory`, not from the process's own current directory, which
// dosChangeDirectory leaves alone.
std::string ScriptedHost::resolve(const char* name) const {
  if (directory.empty() || name[0] == '/') return name;
  return directory + "/" + name;
}

std::string ScriptedHost::unresolve(const std::string& name) const {
  // The slash is part of the comparison: with /w as directory, /w/a becomes a, but /wide/a stays
  // whole.
  if (directory.empty() || name.compare(0, directory.size() + 1, directory + "/") != 0) return name;
  return name.substr(directory.size() + 1);
}

int ScriptedHost::dosCallCount(DosService service) const {
  int n = 0;
  for (const auto& call : dosCalls) n += call.service == service ? 1 : 0;
  return n;
}

void ScriptedHost::failDosCall(DosService service, uint16_t error, bool deviceFailure, int nth,
                               std::string nameContains) {
  faults_.push_back(DosFault{service, error, deviceFailure, nth < 1 ? 1 : nth, std::move(nameContains)});
}

// Each fault serves once. A matching call is counted on every fault it passes until one is due, so
// nth = 3 lets two calls through and fails the third. `result` is left untouched when none is due.
bool ScriptedHost::takeFault(DosService service, const std::string& name, DosResult& result) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->service != service) continue;
    if (!it->nameContains.empty() && name.find(it->nameContains) == std::string::npos) continue;
    if (--it->callsLeft > 0) continue;
    result = DosResult{-1, it->error, it->deviceFailure};
    faults_.erase(it);
    return true;
  }
  return false;
}

bool ScriptedHost::deniedEntry(const std::string& name, bool mountedToo, DosResult& result) const {
  const std::string full = resolve(name.c_str());
  // The part before the last slash: /w/a.txt gives /w. A name without a slash gives an empty
  // string. The comparison below is exact, so directories further down are not covered.
  const std::string dir = full.substr(0, full.rfind('/') == std::string::npos ? 0 : full.rfind('/'));
  const std::string target = PosixFiles::followLinks(full);
  const std::string targetDir = target.substr(0, target.rfind('/') == std::string::npos ? 0 : target.rfind('/'));
  for (const std::string& d : readOnlyDirectories) {
    const std::string r = resolve(d.c_str());
    if (r == dir || r == targetDir) {
      result = DosResult{-1, kDosAccessDenied, false};
      return true;
    }
  }
  // Delete and rename ask for this check too; making a new file beside a mounted one does not.
  if (mountedToo) {
    for (const std::string& m : mountedFiles) {
      if (resolve(m.c_str()) == full || resolve(m.c_str()) == target) {
        result = DosResult{-1, kDosAccessDenied, false};
        return true;
      }
    }
  }
  return false;
}

// Keeps the count asked for next to the value returned, so a short write shows in the log. The
// result passes through unchanged.
DosResult ScriptedHost::record(DosService service, const std::string& name, uint32_t count, DosResult result) {
  dosCalls.push_back(DosCall{service, name, count, result.value});
  return result;
}

// An unknown handle gives an empty name, which only faults without a name filter match.
std::string ScriptedHost::handleName(int handle) const {
  auto it = handleNames_.find(handle);
  return it == handleNames_.end() ? std::string() : it->second;
}

bool ScriptedHost::allocateBlock(MemoryBlock& block, size_t bytes) {
  ++allocations;
  if (failAllocations > 0) {
    --failAllocations;
    block.clear();
    // A refused block is left empty, as allocateZeroedBlock leaves it.
    block.shrink_to_fit();
    return false;
  }
  return allocateZeroedBlock(block, bytes);
}

DosResult ScriptedHost::dosOpen(const char* name, int access) {
  DosResult r;
  if (!takeFault(DosService::Open, name, r)) r = files_.open(resolve(name).c_str(), access);
  // The name is kept as the caller gave it, not resolved, so faults on later calls match the same
  // spelling as here.
  if (r.value >= 0) handleNames_[r.value] = name;
  return record(DosService::Open, name, 0, r);
}

DosResult ScriptedHost::dosCreate(const char* name, int attribute) {
  DosResult r;
  if (!takeFault(DosService::Create, name, r)) r = files_.create(resolve(name).c_str(), attribute);
  if (r.value >= 0) handleNames_[r.value] = name;
  return record(DosService::Create, name, 0, r);
}

DosResult ScriptedHost::dosCreateNew(const char* name) {
  DosResult r;
  // The first check that refuses fills r and ends the chain, so the real call runs only when
  // neither did.
  if (!takeFault(DosService::CreateNew, name, r) && !deniedEntry(name, false, r)) {
    r = files_.createNew(resolve(name).c_str());
  }
  if (r.value >= 0) handleNames_[r.value] = name;
  return record(DosService::CreateNew, name, 0, r);
}

FileFacts ScriptedHost::dosExamine(const char* name) {
  FileFacts facts = files_.examine(resolve(name).c_str());
  facts.target = unresolve(facts.target);
  // Logged with a plain result: the entry tells that the file was looked at, not what was found.
  record(DosService::Examine, name, 0, DosResult{});
  return facts;
}

DosResult ScriptedHost::dosCreateBeside(const char* name, std::string& made) {
  DosResult r;
  // Faults set for Create count here as well, unless a CreateBeside fault has already struck.
  if (!takeFault(DosService::CreateBeside, name, r) && !takeFault(DosService::Create, name, r) &&
      !deniedEntry(name, false, r)) {
    r = files_.createBeside(resolve(name).c_str(), made);
    made = unresolve(made);
  }
  // The handle goes under the name of the file made, so a write fault for it must match that name,
  // not the one asked for.
  if (r.value >= 0) handleNames_[r.value] = made;
  return record(DosService::CreateBeside, name, 0, r);
}

DosResult ScriptedHost::dosCommit(int handle) {
  std::string name = handleName(handle);
  DosResult r;
  if (!takeFault(DosService::Commit, name, r)) r = files_.commit(handle);
  return record(DosService::Commit, name, 0, r);
}

DosResult ScriptedHost::dosCopy(const char* from, const char* to, bool intoExisting) {
  DosResult r;
  if (!takeFault(DosService::Copy, from, r) && (intoExisting || !deniedEntry(to, false, r))) {
    const bool limited =
        discSpace >= 0 && (discFullWhere.empty() || std::string(to).find(discFullWhere) != std::string::npos);
    std::error_code ec;
    const auto size = static_cast<int64_t>(std::filesystem::file_size(resolve(from), ec));
    // A copy into an existing file first frees what that file held.
    std::error_code ecTo;
    const auto freed = intoExisting ? static_cast<int64_t>(std::filesystem::file_size(resolve(to), ecTo)) : 0;
    // With 100 bytes left, a source of 350 fits over a file of 300, since 400 are then free, and
    // 50 remain. A target whose size cannot be read adds nothing.
    if (limited && !ecTo) discSpace += freed;
    // A copy that does not fit is refused before any byte is written. When the source's size
    // cannot be read, the copy itself is left to report why.
    if (limited && !ec && size > discSpace) {
      r = DosResult{-1, kDosDiscFull, false};
    } else {
      r = files_.copy(resolve(from).c_str(), resolve(to).c_str(), intoExisting);
      if (r.value >= 0 && limited && !ec) discSpace -= size;
    }
  }
  return record(DosService::Copy, from, 0, r);
}

DosResult ScriptedHost::dosCopyBeside(const char* from, const char* beside, std::string& made) {
  DosResult r;
  // Faults and the space limit go by the name beside which the copy is made, not by the source.
  if (!takeFault(DosService::CopyBeside, beside, r) && !deniedEntry(beside, false, r)) {
    const bool limited =
        discSpace >= 0 && (discFullWhere.empty() || std::string(beside).find(discFullWhere) != std::string::npos);
    std::error_code ec;
    const auto size = static_cast<int64_t>(std::filesystem::file_size(resolve(from), ec));
    if (limited && !ec && size > discSpace) {
      r = DosResult{-1, kDosDiscFull, false};
    } else {
      r = files_.copyBeside(resolve(from).c_str(), resolve(beside).c_str(), made);
      made = unresolve(made);
      if (r.value >= 0 && limited && !ec) discSpace -= size;
    }
  }
  return record(DosService::CopyBeside, beside, 0, r);
}

DosResult ScriptedHost::dosKeepFormer(const char* from, std::string& made) {
  DosResult r;
  if (!takeFault(DosService::KeepFormer, from, r)) r = files_.keepFormer(resolve(from).c_str(), stateHome, made);
  return record(DosService::KeepFormer, from, 0, r);
}

DosResult ScriptedHost::dosClearReadOnly(const char* name) {
  DosResult r;
  if (!takeFault(DosService::ClearReadOnly, name, r)) r = files_.clearReadOnly(resolve(name).c_str());
  return record(DosService::ClearReadOnly, name, 0, r);
}

DosResult ScriptedHost::dosClose(int handle) {
  std::string name = handleName(handle);
  DosResult r;
  // An injected close failure still releases the descriptor, as a failing
  // close(2) does.
  bool faulty = takeFault(DosService::Close, name, r);
  DosResult real = files_.close(handle);
  if (!faulty) r = real;
  // The system may give the same number to the next file opened, so the old name must not stay
  // behind.
  handleNames_.erase(handle);
  return record(DosService::Close, name, 0, r);
}

DosResult ScriptedHost::dosRead(int handle, uint8_t* buffer, uint32_t count) {
  std::string name = handleName(handle);
  DosResult r;
  if (!takeFault(DosService::Read, name, r)) r = files_.read(handle, buffer, count);
  return record(DosService::Read, name, count, r);
}

DosResult ScriptedHost::dosReadAt(int handle, int64_t offset, uint8_t* buffer, uint32_t count) {
  std::string name = handleName(handle);
  DosResult r;
  // Shares the Read service with dosRead, so an nth fault counts the calls of both.
  if (!takeFault(DosService::Read, name, r)) r = files_.readAt(handle, offset, buffer, count);
  return record(DosService::Read, name, count, r);
}

void ScriptedHost::finishBackgroundWork() {
  if (!background_) return;
  // Moved out and cleared before the call, so work that the step sets up anew is not wiped, and a
  // nested call finds nothing to do.
  const std::function<bool(bool)> step = std::move(background_);
  background_ = nullptr;
  step(true);
}

DosResult ScriptedHost::dosWrite(int handle, const uint8_t* buffer, uint32_t count) {
  std::string name = handleName(handle);
  DosResult r;
  if (!takeFault(DosService::Write, name, r)) {
    uint32_t n = count;
    const bool limited = discSpace >= 0 && (discFullWhere.empty() || name.find(discFullWhere) != std::string::npos);
    // A full disc shortens the write instead of failing it: with 60 bytes left, a write of 100
    // returns 60, and the next one returns 0.
    if (limited && static_cast<int64_t>(n) > discSpace) n = static_cast<uint32_t>(discSpace);
    r = files_.write(handle, buffer, n);
    if (r.value >= 0 && limited) discSpace -= r.value;
  }
  return record(DosService::Write, name, count, r);
}

DosResult ScriptedHost::dosDelete(const char* name) {
  DosResult r;
  if (!takeFault(DosService::Delete, name, r) && !deniedEntry(name, true, r)) {
    r = files_.remove(resolve(name).c_str());
  }
  return record(DosService::Delete, name, 0, r);
}

DosResult ScriptedHost::dosRename(const char* from, const char* to) {
  DosResult r;
  // A rename changes an entry in both places, so both names are checked.
  if (!takeFault(DosService::Rename, from, r) && !deniedEntry(from, true, r) && !deniedEntry(to, true, r)) {
    r = files_.rename(resolve(from).c_str(), resolve(to).c_str());
  }
  return record(DosService::Rename, from, 0, r);
}

DosResult ScriptedHost::dosMakeDirectory(const char* name) { return posixMakeDirectory(resolve(name)); }

DosResult ScriptedHost::dosCurrentDirectory(std::string& current) {
  if (directory.empty()) return posixCurrentDirectory(current);
  // Without the leading slash, as posixCurrentDirectory gives it.
  current = directory[0] == '/' ? directory.substr(1) : directory;
  return {};
}

DosResult ScriptedHost::dosChangeDirectory(const char* name) {
  const std::string target = resolve(name);
  if (failChangeDirectory || !posixIsDirectory(target)) {
    // The staged failure is good for one call.
    failChangeDirectory = false;
    DosResult r;
    r.value = -1;
    r.error = kDosPathNotFound;
    return r;
  }
  directory = target;
  return {};
}

DosResult ScriptedHost::dosExecute(const char* program) {
  executed.emplace_back(program);
  // No program is started: without onExecute the run simply succeeds.
  if (onExecute) return onExecute(program);
  return {};
}

DosResult ScriptedHost::printerWrite(const uint8_t* bytes, uint32_t count) {
  if (printerMissing) return DosResult{-1, kDosGeneralFailure, true};
  // The first write opens the job, and later ones add to it until printerFinish, so printJobs has
  // one entry for each job.
  if (!printJobOpen) {
    printJobs.emplace_back();
    printJobOpen = true;
  }
  printJobs.back().append(reinterpret_cast<const char*>(bytes), count);
  return DosResult{static_cast<int32_t>(count)};
}

DosResult ScriptedHost::printerFinish() {
  ++printerFinishes;
  bool hadJob = printJobOpen;
  printJobOpen = false;
  // A refusal needs an open job, while a missing printer fails even without one. The job is closed
  // either way, and its text stays in printJobs.
  if (printerMissing || (hadJob && printerRefusesJobs)) return DosResult{-1, kDosGeneralFailure, true};
  return DosResult{0};
}

void ScriptedHost::journalWrite(int journal, std::vector<uint8_t>& bytes, bool fresh) {
  ++journalWrites;
  // The bytes are dropped and the caller's vector emptied without any report from here. The
  // attempt is still counted.
  if (failJournalWrites) {
    bytes.clear();
    return;
  }
  journals_->write(journal, bytes, fresh);
}

JournalFile ScriptedHost::journalRead(const char* path) {
  const std::string full = resolve(path);
  // An empty foreignJournals must be ruled out first, because an empty string is found in every
  // path and would make all journals foreign.
  return posixReadJournal(full.c_str(), !foreignJournals.empty() && full.find(foreignJournals) != std::string::npos);
}

}  // namespace zu
