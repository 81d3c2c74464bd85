// Coverage-guided fuzzing of whole editing sessions. The input bytes become a
// script of key events for the scripted host: typing, every command key, menu
// paths with answers to their questions, settings, file commands on files in
// a private directory, pasted bursts, DOS faults and a hang-up. The editor
// runs its real start-up and main loop on that script. At every key wait the
// gap buffer's invariants are checked; at every wait of the main loop the
// text window, the hardware cursor and the status fields are also checked
// against a layout made here from the text alone. The first byte's low bit
// chooses UTF-8 text or byte text; the layout follows the same character
// rules (text/chars.h) as the editor.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/scripted_host.h"
#include "screen/status.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "state/editor.h"
#include "input/keys.h"
#include "startup/startup.h"
#include "support/keys.h"
#include "text/chars.h"
#include "text/gap_buffer.h"
#include "text/undo.h"
#include "editing/undo_keys.h"
#include "screen/console.h"
#include "screen/render.h"
#include "startup/main_loop.h"

namespace fs = std::filesystem;
using zu::Editor;
using zu::ScriptedHost;
using zu::test::Key;
namespace key = zu::test::key;

namespace {

Editor* tracedEditor = nullptr;  // with ZU_FUZZ_TRACE: its text is shown on a failure

[[noreturn]] void fail(const std::string& what) {
  if (tracedEditor != nullptr) {
    const std::string text = zu::textContent(*tracedEditor);
    std::fprintf(stderr, "text (%zu bytes, cursor at %d, marker at %d):\n", text.size(),
                 zu::cursorOffset(*tracedEditor) - 1, tracedEditor->active.markerOffset);
    for (unsigned char c : text) {
      if (c >= 0x20 && c < 0x7f) std::fputc(c, stderr); else std::fprintf(stderr, "\\x%02x", c);
    }
    std::fprintf(stderr, "\n");
  }
  std::fprintf(stderr, "\n*** key stream check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}


// ---------------------------------------------------------------------------
// The expected window, laid out from the text alone.

struct Line {
  size_t start;   // first byte
  size_t length;  // bytes before its CR LF (or the end of the text)
};

std::vector<Line> splitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t start = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') {
      lines.push_back(Line{start, i - start});
      start = i + 2;
      ++i;
    }
  }
  lines.push_back(Line{start, text.size() - start});
  return lines;
}

// The character at byte i of the text, by the editor's rules.
zu::CharShape shapeAt(Editor& ed, const std::string& text, size_t i) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  return zu::charShapeAt(p + i, p + text.size(), ed.utf8);
}

// Display column after laying out `count` bytes of a line from `from`: a tab
// goes to the next tab stop, a character takes its columns. Fails when the
// count ends inside a character (the cursor must stand between characters).
int32_t columnAfter(Editor& ed, const std::string& text, size_t from, size_t count, const std::string& where) {
  int32_t x = 0;
  size_t i = from;
  while (i < from + count) {
    if (text[i] == '\t') {
      int32_t stop = zu::nextTabStop(ed, x);
      x = stop > x ? stop : x + 1;
      ++i;
    } else {
      const zu::CharShape c = shapeAt(ed, text, i);
      x += c.columns;
      i += c.bytes;
    }
  }
  if (i != from + count) fail("the cursor stands inside a character" + where);
  return x;
}

// The cells a line shows from column `left`, the screen's width of them: the byte of each cell and
// its entry of the character plane (0 for a byte shown by its glyph, a
// decoded character in its first cell, the wide tail in its second; a wide
// character cut by a window edge is blanks).
void layoutRow(Editor& ed, const std::string& text, const Line& line, int32_t left, std::string& row,
               std::vector<uint32_t>& plane) {
  const int width = ed.screen.columns;
  row.assign(static_cast<size_t>(width), ' ');
  plane.assign(static_cast<size_t>(width), 0);
  const int32_t right = left + width - 1;
  int32_t x = 0;
  size_t i = line.start;
  while (i < line.start + line.length) {
    char c = text[i];
    if (c == '\t') {
      int32_t stop = zu::nextTabStop(ed, x);
      x = stop > x ? stop : x + 1;
      ++i;
      continue;
    }
    const zu::CharShape s = shapeAt(ed, text, i);
    if (s.bytes == 1) {
      if (x >= left && x <= right) row[static_cast<size_t>(x - left)] = c;
    } else {
      const bool whole = x >= left && x + s.columns - 1 <= right;
      for (int32_t k = 0; k < s.columns; ++k) {
        const int32_t col = x + k;
        if (col < left || col > right || !whole) continue;
        row[static_cast<size_t>(col - left)] = k == 0 ? static_cast<char>(zu::kCodePointByte) : ' ';
        plane[static_cast<size_t>(col - left)] = k == 0 ? s.cell : zu::kCellWideTail;
      }
    }
    x += s.columns;
    i += s.bytes;
  }
}

std::string videoRow(ScriptedHost& host, int row) {
  std::string s(static_cast<size_t>(host.screenColumns()), ' ');
  for (int c = 0; c < host.screenColumns(); ++c) s[static_cast<size_t>(c)] = static_cast<char>(host.charAt(c, row));
  return s;
}

// The number that follows `label` on the status row, or -1.
long statusNumber(ScriptedHost& host, const char* label) {
  std::string row = host.rowText(zu::kStatusRow);
  size_t at = row.find(label);
  if (at == std::string::npos) return -1;
  at += std::strlen(label);
  while (at < row.size() && row[at] == ' ') ++at;
  bool negative = at < row.size() && row[at] == '-';
  if (negative) ++at;
  long n = 0;
  bool any = false;
  while (at < row.size() && row[at] >= '0' && row[at] <= '9') {
    n = n * 10 + (row[at++] - '0');
    any = true;
  }
  if (!any) return -1;
  return negative ? -n : n;
}

void checkWindow(Editor& ed, ScriptedHost& host, bool resized) {
  const std::string text = zu::textContent(ed);
  const std::vector<Line> lines = splitLines(text);
  const zu::FileBufferState& a = ed.active;
  const int top = ed.windows.windowTop;
  const int height = ed.windows.windowHeight;
  std::ostringstream where;
  where << " (line " << a.lineNumber << ", window row " << a.cursorRow << ", view " << a.viewLeft << ")";

  if (a.cursorRow < 0 || a.cursorRow >= height) fail("cursor row outside the window" + where.str());
  const int64_t firstLine = int64_t{a.lineNumber} - a.cursorRow;  // 1-based
  if (firstLine < 1) fail("window starts above the first line" + where.str());

  // The cursor's column from the bytes before it on its line.
  const size_t before = static_cast<size_t>(zu::cursorOffset(ed) - 1);
  const Line& cursorLine = lines[static_cast<size_t>(a.lineNumber - 1)];
  if (before < cursorLine.start || before > cursorLine.start + cursorLine.length)
    fail("cursor offset outside its line" + where.str());
  const int32_t column = columnAfter(ed, text, cursorLine.start, before - cursorLine.start, where.str());
  if (column != ed.text.cursorColumn)
    fail("cursorColumn " + std::to_string(ed.text.cursorColumn) + " but the text gives " + std::to_string(column) +
         where.str());
  const int width = ed.screen.columns;
  if (width != host.screenColumns() || ed.screen.rows != host.screenRows())
    fail("the editor lays out " + std::to_string(width) + "x" + std::to_string(ed.screen.rows) + " on a screen of " +
         std::to_string(host.screenColumns()) + "x" + std::to_string(host.screenRows()));
  // The view steps by ten; on a width that is no multiple of ten a step to
  // the right keeps the cursor as far in as on the design's screen, so once
  // the size has changed a view may keep such a start.
  const bool stepsOfTen = width % 10 == 0 && !resized;
  if (column - a.viewLeft < 0 || column - a.viewLeft >= width || (stepsOfTen && a.viewLeft % 10 != 0))
    fail("the view does not show the cursor" + where.str());
  const int bottom = ed.windows.windowMode == 1 ? zu::separatorRow(ed) : ed.screen.rows;
  if (top + height != bottom) fail("the window does not reach its last row" + where.str());

  // Whole rows of cells at once: the check runs at every key.
  const uint8_t* video = host.video();
  const uint32_t* shownPlane = host.videoChars();
  std::string cells(static_cast<size_t>(width) * 2, '\0');
  std::string expected;
  std::vector<uint32_t> plane;
  for (int r = 0; r < height; ++r) {
    const int64_t lineIndex = firstLine - 1 + r;
    if (lineIndex < static_cast<int64_t>(lines.size())) {
      layoutRow(ed, text, lines[static_cast<size_t>(lineIndex)], a.viewLeft, expected, plane);
    } else {
      expected.assign(static_cast<size_t>(width), ' ');
      plane.assign(static_cast<size_t>(width), 0);
    }
    for (int c = 0; c < width; ++c) {
      cells[static_cast<size_t>(c) * 2] = expected[static_cast<size_t>(c)];
      cells[static_cast<size_t>(c) * 2 + 1] = 0x07;  // plain text, nothing highlighted
    }
    if (std::memcmp(cells.data(), video + static_cast<size_t>(top + r) * width * 2, cells.size()) != 0)
      fail("window row " + std::to_string(r) + where.str() + "\n  shown:    [" + videoRow(host, top + r) +
           "]\n  expected: [" + expected + "]");
    const uint32_t* shown = shownPlane + static_cast<size_t>(top + r) * width;
    for (int c = 0; c < width; ++c) {
      if (shown[c] != plane[static_cast<size_t>(c)]) {
        char detail[96];
        std::snprintf(detail, sizeof detail, " column %d: plane %08x, expected %08x", c, shown[c],
                      plane[static_cast<size_t>(c)]);
        fail("window row " + std::to_string(r) + " characters" + where.str() + detail + "\n  shown:    [" +
             host.cellText(top + r) + "]");
      }
    }
  }
  if (ed.windows.windowMode != 0 && videoRow(host, zu::separatorRow(ed)) != std::string(static_cast<size_t>(width), '-'))
    fail("the separator row is not a row of dashes");

  if (host.cursorColumn() != column - a.viewLeft || host.cursorRow() != top + a.cursorRow)
    fail("hardware cursor at " + std::to_string(host.cursorColumn()) + "," + std::to_string(host.cursorRow()) +
         where.str());

  // The top rows: the title, the file line unless a message waits, the mode
  // and the flags of this file buffer, CAPS as the last key left it.
  // The title bar goes on to the last column.
  if (host.rowText(zu::kTitleRow) != zu::kTitleText + std::string(static_cast<size_t>(width - zu::kScreenCols), ' ') ||
      host.attributeAt(width - 1, zu::kTitleRow) != zu::kAttrReverse)
    fail("the title line is not shown" + where.str());
  if (!ed.status.messagePending) {
    // The name shows by the rules of the text (tabs as their glyphs), up to
    // the row's end; a wide character the end would cut is left out.
    const std::string fileLine = ed.active.name[0] == 0 ? std::string("Editing new un-named file.")
                                                        : "Editing file " + std::string(ed.active.name.data(), strnlen(ed.active.name.data(), ed.active.name.size()));
    expected.assign(static_cast<size_t>(width), ' ');
    plane.assign(static_cast<size_t>(width), 0);
    for (size_t i = 0, x = 0; i < fileLine.size() && x < static_cast<size_t>(width);) {
      const zu::CharShape c = shapeAt(ed, fileLine, i);
      if (x + c.columns > static_cast<size_t>(width)) break;
      if (c.bytes == 1) {
        expected[x] = fileLine[i];
      } else {
        expected[x] = static_cast<char>(zu::kCodePointByte);
        plane[x] = c.cell;
        if (c.columns == 2) plane[x + 1] = zu::kCellWideTail;
      }
      x += c.columns;
      i += c.bytes;
    }
    const uint32_t* shown = shownPlane + static_cast<size_t>(zu::kMessageRow) * width;
    if (videoRow(host, zu::kMessageRow) != expected || !std::equal(plane.begin(), plane.end(), shown))
      fail("row 1 is not the file line: [" + host.cellText(zu::kMessageRow) + "]" + where.str());
  }
  const std::string status = host.rowText(zu::kStatusRow);
  if (status.substr(7, 7) != (ed.edit.insertMode ? "INSERT " : "REPLACE")) fail("mode indicator" + where.str());
  const zu::Settings& settings = a.settings;
  if (status.substr(70, 2) != (settings.caseSensitive ? "CA" : "  ") ||
      status.substr(74, 2) != (settings.useTabs ? "  " : "SP") ||
      status.substr(78, 2) != (settings.wordWrap ? "WR" : "  "))
    fail("CA/SP/WR flags [" + status.substr(68) + "]" + where.str());
  if (status.substr(0, 4) != ((host.shiftState() & zu::kCapsLock) ? "CAPS" : "    ")) fail("CAPS" + where.str());

  // The status fields were drawn at the start of this turn.
  if (statusNumber(host, "COL=") != (column + 1) % 100000) fail("COL= field" + where.str());
  if (a.lineNumber < 1000000 && statusNumber(host, "LINE=") != a.lineNumber) fail("LINE= field" + where.str());
  if (statusNumber(host, "CHARS=") != static_cast<long>(text.size())) fail("CHARS= field" + where.str());
  if (statusNumber(host, "FREE=") != zu::gapSize(ed)) fail("FREE= field" + where.str());
}

// The bytes a text goes to disc as: in Unix form each CR LF is an LF; the
// end mark follows when its file had one.
std::string discBytes(const std::string& text, zu::TextForm form, bool endMark) {
  std::string out;
  if (form == zu::TextForm::Dos) {
    out = text;
  } else {
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += text[i];
    }
  }
  if (endMark) out += '\x1a';
  return out;
}

// ---------------------------------------------------------------------------
// The host: the scripted host with every file name kept inside the private
// directory, and the checks run at each key wait.

struct FuzzHost : ScriptedHost {
  using ScriptedHost::ScriptedHost;
  std::string root;  // the private directory; no name may lead out of it

  // A plain name in the current directory, or a name under the private
  // directory with no ".." in it (profiles, the shell's return).
  bool safeName(const char* name) const {
    std::string n(name);
    if (n.empty() || n == "." || n == "..") return false;
    if (n.find('/') == std::string::npos) return true;
    if (n == root) return true;
    return n.rfind(root + "/", 0) == 0 && n.find("..") == std::string::npos;
  }
  Editor* ed = nullptr;
  bool turnStart = false;  // the next key read is the main loop's
  uint64_t keysRead = 0;

  // For the check of an unmodified text against its file.
  bool faults = false;          // DOS faults were asked for: files may be half written
  bool blockWriteSeen = false;  // a block, a text or the other file buffer went to a file, maybe the text's own
  bool stripHighBit = false;    // /D: bit 7 is cleared on reading
  bool resized = false;         // the script changes the screen's size
  bool trace = std::getenv("ZU_FUZZ_TRACE") != nullptr;

  // What undoing every step must give back: the text when its history began
  // (loaded, or emptied), with the cursor and marker as the first step found
  // them (unless the keys undid steps: a new first step may then have begun
  // elsewhere). Known while one file buffer was ever in use.
  bool twoBuffersSeen = false;
  bool baseKnown = false;
  bool keysUndid = false;
  size_t lastApplied = 0;
  std::string baseText;
  int32_t baseCursor = 0;
  int32_t baseMarker = 0;

  void followHistory() {
    const zu::UndoHistory& h = ed->undo.active;
    if (ed->windows.bufferCount != 1) twoBuffersSeen = true;
    if (h.open) return;  // a command runs (Adjust, a question): its step began before
    if (h.steps.empty()) {
      baseKnown = true;
      keysUndid = false;
      baseText = zu::textContent(*ed);
      baseCursor = zu::cursorOffset(*ed);
      baseMarker = ed->active.markerOffset;
    } else {
      if (h.applied < lastApplied) keysUndid = true;
      if (h.applied == 0 && baseKnown && !twoBuffersSeen && zu::textContent(*ed) != baseText)
        fail("every step undone, but the text is not the one the history began with");
    }
    lastApplied = h.applied;
  }

  zu::BiosKey readKey() override {
    const std::string row0 = rowText(zu::kTitleRow);
    // A block or the whole text went to a file, which may be the text's own.
    if (row0.rfind("Write block to what filename?", 0) == 0 || row0.rfind("Write to what filename?", 0) == 0)
      blockWriteSeen = true;
    if (ed && !ed->memory.empty()) {
      std::string broken = zu::checkInvariants(*ed);
      if (!broken.empty()) fail("gap buffer: " + broken);
      followHistory();
      // Both file buffers on one file: a save of either changes what the
      // other, unmodified, was read from.
      const zu::WindowState& w = ed->windows;
      if (w.bufferCount == 2 && ed->active.name[0] != 0 && ed->active.name == w.saveArea.state.name)
        blockWriteSeen = true;
      if (turnStart) {
        checkWindow(*ed, *this, resized);
        if (!faults && !blockWriteSeen) checkAgainstFile();
      }
    }
    turnStart = false;
    ++keysRead;
    zu::BiosKey k = ScriptedHost::readKey();
    // ZU_FUZZ_TRACE=1 lists the keys as the editor takes them, to turn a
    // failing input into a test.
    if (trace) {
      std::fprintf(stderr, "key %3llu: scan %02x ascii %02x shift %02x  row0 [%.40s]\n",
                   static_cast<unsigned long long>(keysRead), k.scan, k.ascii, shiftState(),
                   rowText(zu::kTitleRow).c_str());
    }
    return k;
  }

  // An unmodified text with a name is what that file holds (up to its first
  // 0x1A), in its form on disc: it was just read or just saved. A name with
  // no file is a new text, still empty.
  void checkAgainstFile() {
    if (ed->active.modified || ed->active.name[0] == 0) return;
    std::string name(ed->active.name.data(), strnlen(ed->active.name.data(), ed->active.name.size()));
    std::string expected;
    // A save to a directory's name fails and leaves the name: nothing to compare.
    std::error_code ignored;
    if (fs::is_directory(directory + "/" + name, ignored)) return;
    std::ifstream in(directory + "/" + name, std::ios::binary);
    if (in) {
      expected.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      size_t mark = expected.find('\x1a');
      if (mark != std::string::npos) expected.resize(mark);
    }
    const std::string text = discBytes(zu::textContent(*ed), ed->active.textForm, false);
    // With /D a text just read has bit 7 cleared; a text just saved is the file as it stands.
    std::string stripped = expected;
    for (char& c : stripped) c = static_cast<char>(c & 0x7f);
    if (text != expected && !(stripHighBit && text == stripped)) {
      size_t at = 0;
      while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
      std::fprintf(stderr, "first difference at byte %zu: text %02x, file %02x\n", at,
                   at < text.size() ? static_cast<uint8_t>(text[at]) : 0u,
                   at < expected.size() ? static_cast<uint8_t>(expected[at]) : 0u);
      fail("unmodified text differs from its file " + name + " (" + std::to_string(text.size()) +
           " bytes on disc, the file " + std::to_string(expected.size()) + ")");
    }
  }

  // A refused name is a failure real files would not show here: the file
  // checks no longer hold.
  zu::DosResult refused() {
    faults = true;
    return zu::DosResult{-1, zu::kDosPathNotFound, false};
  }
  zu::DosResult dosOpen(const char* name, int access) override {
    return safeName(name) ? ScriptedHost::dosOpen(name, access) : refused();
  }
  zu::DosResult dosCreate(const char* name, int attribute) override {
    return safeName(name) ? ScriptedHost::dosCreate(name, attribute) : refused();
  }
  zu::DosResult dosDelete(const char* name) override {
    return safeName(name) ? ScriptedHost::dosDelete(name) : refused();
  }
  zu::DosResult dosRename(const char* from, const char* to) override {
    return safeName(from) && safeName(to) ? ScriptedHost::dosRename(from, to) : refused();
  }
  zu::DosResult dosCreateNew(const char* name) override {
    return safeName(name) ? ScriptedHost::dosCreateNew(name) : refused();
  }
  zu::DosResult dosMakeDirectory(const char* name) override {
    return safeName(name) ? ScriptedHost::dosMakeDirectory(name) : refused();
  }
  zu::DosResult dosChangeDirectory(const char* name) override {
    return safeName(name) ? ScriptedHost::dosChangeDirectory(name) : refused();
  }
};

// ---------------------------------------------------------------------------
// The files every session starts with.

std::string bigText() {
  std::string s;
  for (int i = 1; i <= 300; ++i) {
    s += "line " + std::to_string(i);
    if (i % 7 == 0) s += "\twith\ta tab";
    if (i % 13 == 0) s += std::string(static_cast<size_t>(i % 150), 'x');
    s += "\r\n";
  }
  return s;
}

// UTF-8 characters of one and two columns, combining and zero-width ones,
// a C1 control, and sequences that are no characters: cut, overlong, a
// surrogate, stray continuation bytes. A line of wide characters runs past
// the window's right edge.
std::string utf8Text() {
  std::string s = "\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9 e\xcc\x81 \xe2\x82\xac\r\n";
  s += "\t\xe4\xb8\xad\tx\xe2\x80\x8by \xc2\x85 \xf0\x9f\x98\x80\r\n";
  s += "cut \xe4\xb8 \xc3 over \xc0\xaf \xe0\x80\xaf sur \xed\xa0\x80 stray \x80\xbf \xf5\xff\r\n";
  for (int i = 0; i < 50; ++i) s += i % 9 == 8 ? "a" : "\xe4\xb8\xad";
  s += "\r\n";
  s += "\xc3\xa9\xc3\xa9 end";
  return s;
}

struct Sandbox {
  std::string directory;
  Sandbox() {
    // Every input makes its files afresh: a memory file system keeps that cheap.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path().string();
    std::string pattern = base + "/zu-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("no temporary directory");
    directory = pattern;
  }
  ~Sandbox() {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void reset() const {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) fs::remove_all(entry.path(), ignored);
    write("a.txt", "one\r\ntwo\tthree\r\n\tfour\r\n" + std::string(130, 'w') + " end\r\nlast");
    write("b.c", "");
    write("c.txt", std::string("lone\rcr and lone\nlf\r\n\x80\xff high\r\nafter\x1a mark"));
    write("big.txt", bigText());
    write("t.txt", "\t\t\ta\r\n        b\r\n");
    write("u.txt", utf8Text());
    fs::create_directory(directory + "/dir", ignored);
    fs::create_directory(directory + "/profiles", ignored);
  }
};

const Sandbox& sandbox() {
  static Sandbox box;  // one per process; emptied before every input
  return box;
}

// ---------------------------------------------------------------------------
// Input bytes to key events.

const char* const kNames[] = {"a.txt", "b.c", "c.txt", "big.txt", "t.txt", "new.txt", "x", "dir", "a.txt.save",
                              "a.bak", "A.TXT", "sub/a.txt", "a b", "n.", ".txt",
                              "a-very-long-name-of-many-characters-that-fills-the-whole-field-of-the.txt", "u.txt",
                              "\xc3\xbc.txt"};

const char* const kNumberAnswers[] = {"", "0", "1", "2", "8", "4", "100", "101", "-3", "65535", "99999999999",
                                      "1,9,17", "5 10 15 20 25 30 35 40 45 50 55 60 65 70 75", "10,5", "256",
                                      "1 250", "8 64", "0 0", "70 10", "3 200", "x", "1,,2", "-", "1 2 3"};

// Every path the dispatch knows, and a few that stop half way.
const char* const kMenuPaths[] = {
    "A",   "BA",  "BC",  "BD",  "BF",  "BJ",  "BI",  "BP",  "BW",  "CL",  "CS",  "CT", "CU", "DC", "DI",
    "DM",  "DN",  "DP",  "DTF", "DTV", "DU",  "DWD", "DWE", "FC",  "FE",  "FM",  "FO", "FP", "FQ", "FS",
    "FU",  "FW",  "JB",  "JE",  "JL",  "JM",  "R",   "S",   "U",   "W1",  "W2",  "WO", "B",  "D",  "DT",
    "DW",  "F",   "J",   "W",   "C",   "Z",   "FEY", "FEN", "FQY", "FQN"};

const Key kCommandKeys[] = {
    key::Esc,       key::Enter,     key::Backspace,  key::Tab,        key::ShiftTab,      key::Space,
    key::Home,      key::End,       key::Up,         key::Down,       key::Left,          key::Right,
    key::PgUp,      key::PgDn,      key::Ins,        key::Del,        key::Keypad5,       key::KeypadMinus,
    key::KeypadPlus, key::F8,       key::ShiftUp,    key::ShiftDown,  key::ShiftLeft,     key::ShiftRight,
    key::ShiftEnd,  key::ShiftIns,  key::ShiftDel,   key::CtrlLeft,   key::CtrlRight,     key::CtrlShiftLeft,
    key::CtrlPgUp,  key::F(1),      key::F(10),      zu::test::shift(key::Home), zu::test::ctrl(key::Home),
    zu::test::ctrl(key::End),       zu::test::shift(key::PgDn),       zu::test::ctrl(key::Enter),
    zu::test::shift(key::Backspace), zu::test::shift(key::Enter),
};

// Text typed by a burst: mostly words, with line ends, tabs and the odd
// control byte.
const char kBurstAlphabet[] = "abc xyz  \t\r\r\n.,;ABC0123456789-\x01\x0a\x1a\x7f\x80\xe9";

// Characters of several bytes, as a terminal sends them (each arrives as one
// key): accented, wide, combining, zero-width, beyond the BMP, a C1 control,
// and a character of one column with no code page 437 byte.
const char* const kUtf8Chars[] = {"\xc3\xa9", "\xe4\xb8\xad", "\xcc\x81", "\xe2\x80\x8b", "\xf0\x9f\x98\x80",
                                  "\xc2\x85", "\xe2\x82\xac", "\xc2\xa0", "\xea\xb0\x80", "\xef\xbc\xa1"};
// Bytes that, typed one at a time, may join the bytes beside the cursor
// into a character.
const uint8_t kUtf8Bytes[] = {0xc3, 0xa9, 0xe4, 0xb8, 0xad, 0xcc, 0x81, 0xf0, 0x9f, 0x98, 0x80, 0xed, 0xa0, 0xc0, 0xff};

struct Script {
  ScriptedHost& host;
  FuzzedDataProvider& in;

  void press(Key k) { zu::test::pushKey(host, k); }

  void typeText(const std::string& s) { host.type(s); }

  // An answer to a question: a file name, a number list, or anything.
  void answer() {
    switch (in.ConsumeIntegralInRange<int>(0, 8)) {
      case 8: {
        // A letter of a follow-up menu: the Search and Replace answers, No/Yes.
        static const char kLetters[] = "FBQACOSYN";
        typeText(std::string(1, kLetters[in.ConsumeIntegralInRange<size_t>(0, sizeof kLetters - 2)]));
        return;
      }
      case 0:
      case 1:
        typeText(kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)]);
        break;
      case 2:
      case 3:
        typeText(kNumberAnswers[in.ConsumeIntegralInRange<size_t>(0, std::size(kNumberAnswers) - 1)]);
        break;
      case 4:
        typeText(in.ConsumeRandomLengthString(90));
        break;
      case 5:
        press(key::Backspace);
        typeText(kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)]);
        break;
      case 6:
        press(key::Esc);
        return;
      default:
        break;  // Enter alone: take the offered answer
    }
    press(key::Enter);
  }

  void menuPath() {
    const char* path = kMenuPaths[in.ConsumeIntegralInRange<size_t>(0, std::size(kMenuPaths) - 1)];
    press(in.ConsumeBool() ? key::Esc : key::F8);
    bool lower = in.ConsumeBool();
    for (const char* p = path; *p; ++p) {
      char c = lower ? static_cast<char>(*p - 'A' + 'a') : *p;
      if (*p >= '0' && *p <= '9') c = *p;
      typeText(std::string(1, c));
    }
    // The questions the command may ask, and the follow-up menus.
    int answers = in.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < answers; ++i) answer();
  }

  // Walks a menu with the cursor keys instead of letters.
  void menuWalk() {
    press(key::Esc);
    int steps = in.ConsumeIntegralInRange<int>(0, 12);
    static const Key kWalkKeys[] = {key::Left, key::Right, key::PgUp, key::PgDn, key::Home,
                                    key::End,  key::Enter, key::Esc,  key::Up,   key::Space};
    for (int i = 0; i < steps; ++i) press(kWalkKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kWalkKeys) - 1)]);
  }

  void burst() {
    size_t n = in.ConsumeIntegralInRange<size_t>(1, 300);
    std::string s;
    const size_t letters = sizeof kBurstAlphabet - 1;
    for (size_t i = 0; i < n; ++i) {
      size_t pick = in.ConsumeIntegralInRange<size_t>(0, letters + std::size(kUtf8Chars) - 1);
      if (pick < letters) {
        s += kBurstAlphabet[pick];
      } else {
        s += kUtf8Chars[pick - letters];
      }
    }
    typeText(s);
  }

  void utf8Char() {
    if (in.ConsumeBool()) {
      typeText(kUtf8Chars[in.ConsumeIntegralInRange<size_t>(0, std::size(kUtf8Chars) - 1)]);
    } else {
      typeText(std::string(1, static_cast<char>(kUtf8Bytes[in.ConsumeIntegralInRange<size_t>(0, std::size(kUtf8Bytes) - 1)])));
    }
  }

  void rawKey() {
    uint8_t scan = in.ConsumeIntegral<uint8_t>();
    uint8_t ascii = in.ConsumeIntegral<uint8_t>();
    uint8_t shift = in.ConsumeIntegral<uint8_t>();
    host.pushKey(scan, ascii, shift);
  }

  // The terminal changes its size: the design's screen, one a row and a
  // column larger, wide ones, and a storm of several at once.
  void resize() {
    static const int kSizes[][2] = {{25, 80}, {26, 81}, {43, 132}, {60, 200}, {30, 95}, {27, 199}};
    const int count = in.ConsumeIntegralInRange<int>(1, 3);
    for (int i = 0; i < count; ++i) {
      const auto& size = kSizes[in.ConsumeIntegralInRange<size_t>(0, std::size(kSizes) - 1)];
      host.pushResize(size[0], size[1]);
    }
  }

  void fault() {
    using S = ScriptedHost::DosService;
    static const S kServices[] = {S::Open, S::Create, S::Close, S::Read, S::Write, S::Delete, S::Rename, S::CreateNew};
    static const uint16_t kErrors[] = {zu::kDosFileNotFound, zu::kDosPathNotFound, zu::kDosTooManyOpenFiles,
                                       zu::kDosAccessDenied, zu::kDosInvalidHandle, zu::kDosGeneralFailure};
    S service = kServices[in.ConsumeIntegralInRange<size_t>(0, std::size(kServices) - 1)];
    uint16_t error = kErrors[in.ConsumeIntegralInRange<size_t>(0, std::size(kErrors) - 1)];
    bool device = in.ConsumeIntegralInRange<int>(0, 3) == 0;
    int nth = in.ConsumeIntegralInRange<int>(1, 3);
    host.failDosCall(service, error, device, nth);
  }
};

// Runs the main loop one turn at a time until the keys run out or the
// program ends; the host checks the screen at the start of every turn.
void runTurns(Editor& ed, FuzzHost& host) {
  try {
    for (;;) {
      host.turnStart = true;
      zu::mainLoopTurn(ed);
      if (ed.quitFlag != 0) {
        zu::consoleRestore(ed);
        return;
      }
    }
  } catch (const ScriptedHost::ScriptExhausted&) {
  }
}

// The screen as the main loop leaves it after a key, checked as at a turn's start.
void redrawAndCheck(Editor& ed, FuzzHost& host) {
  std::string broken = zu::checkInvariants(ed);
  if (!broken.empty()) fail("gap buffer after an undo or redo: " + broken);
  ed.status.messagePending = false;
  zu::drawTitleLine(ed);
  zu::drawModeIndicator(ed);
  zu::drawModeFlags(ed);
  zu::drawFileLine(ed);
  zu::screenUpdate(ed);
  zu::drawPositionFields(ed);
  zu::drawSizeFields(ed);
  // CAPS as the next key read would show it (the last key may have changed it).
  const bool caps = (host.shiftState() & zu::kCapsLock) != 0;
  zu::writeString(ed, 0, zu::kStatusRow, caps ? 'J' : '@', caps ? "CAPS" : "    ");
  ed.keys.capsShown = caps;
  checkWindow(ed, host, host.resized);
}

// Undoing every step gives back the text the history began with, the cursor
// and marker where the first step found them; redoing every step gives back
// the text as the keys left it. A step the text area cannot take back ends
// the check (small memory with a full block buffer).
void checkUndoAndRedoAll(Editor& ed, FuzzHost& host) {
  zu::UndoHistory& h = ed.undo.active;
  zu::endUndoStep(ed);  // keys that ran out inside a command leave its step open
  const std::string finalText = zu::textContent(ed);
  const size_t finalApplied = h.applied;  // the keys may have undone steps themselves
  const bool anyStep = h.applied > 0;  // else the cursor is where the keys left it
  while (h.applied > 0) {
    const size_t before = h.applied;
    zu::undoKey(ed);
    if (h.applied == before) return;
    redrawAndCheck(ed, host);
  }
  if (host.baseKnown && !host.twoBuffersSeen) {
    const std::string text = zu::textContent(ed);
    if (text != host.baseText) {
      size_t at = 0;
      while (at < text.size() && at < host.baseText.size() && text[at] == host.baseText[at]) ++at;
      fail("undo of every step: " + std::to_string(text.size()) + " bytes, the text began with " +
           std::to_string(host.baseText.size()) + "; first difference at byte " + std::to_string(at));
    }
    if (anyStep && !host.keysUndid && zu::cursorOffset(ed) != host.baseCursor)
      fail("undo of every step: cursor at " + std::to_string(zu::cursorOffset(ed)) + ", it began at " +
           std::to_string(host.baseCursor));
    if (anyStep && !host.keysUndid && ed.active.markerOffset != host.baseMarker)
      fail("undo of every step: marker at " + std::to_string(ed.active.markerOffset) + ", it began at " +
           std::to_string(host.baseMarker));
  }
  if (zu::undoStep(ed) != zu::UndoOutcome::Nothing) fail("an undo past the first step did something");
  if (finalApplied == 0 && zu::textContent(ed) != finalText) fail("the keys undid every step, but not their text");
  while (h.applied < h.steps.size()) {
    const size_t before = h.applied;
    zu::redoKey(ed);
    if (h.applied == before) return;
    redrawAndCheck(ed, host);
    if (h.applied == finalApplied && zu::textContent(ed) != finalText)
      fail("redo of every step does not give back the text the keys left");
  }
}

// After a hang-up every modified text is in a new ".save" file, and nothing
// else is made; the active text's file holds it byte for byte, as a save
// would have written it.
void checkEmergencySave(Editor& ed, FuzzHost& host, const std::set<std::string>& before, bool faults) {
  const bool activeModified = ed.active.modified;
  const bool parkedModified = ed.windows.bufferCount == 2 && ed.windows.saveArea.state.modified;
  const std::string text = discBytes(zu::textContent(ed), ed.active.textForm, ed.active.endMarkOnDisc);
  host.hangUp();
  if (faults) return;
  std::vector<std::string> created;
  for (const auto& entry : fs::directory_iterator(host.directory)) {
    std::string name = entry.path().filename().string();
    if (!before.count(name) && name.find(".save") != std::string::npos) created.push_back(name);
  }
  const size_t expected = (activeModified ? 1 : 0) + (parkedModified ? 1 : 0);
  if (created.size() != expected)
    fail("emergency save made " + std::to_string(created.size()) + " files for " + std::to_string(expected) +
         " modified texts");
  if (!activeModified) return;
  for (const std::string& name : created) {
    std::ifstream saved(host.directory + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    if (bytes == text) return;
    size_t at = 0;
    while (at < text.size() && at < bytes.size() && text[at] == bytes[at]) ++at;
    std::fprintf(stderr, "%s: %zu bytes, the text %zu; first difference at byte %zu\n", name.c_str(), bytes.size(),
                 text.size(), at);
  }
  fail("no emergency save file holds the active text");
}

void runSession(const uint8_t* data, size_t size) {
  const Sandbox& box = sandbox();
  box.reset();
  // The mode is the first byte's low bit, apart from the provider's choices
  // (which take their integers from the end).
  const bool utf8 = size > 0 && (data[0] & 1) != 0;
  FuzzedDataProvider in(data, size);

  static const int32_t kMemory[] = {1000000, 200000, 40000, 30000, 26000, 24800};
  FuzzHost host(kMemory[in.ConsumeIntegralInRange<size_t>(0, std::size(kMemory) - 1)]);
  host.directory = box.directory;
  host.root = box.directory;
  host.utf8 = utf8;
  // Profiles: in a directory named by ZUCONFIG, or in the one the host supplies.
  host.configHome = box.directory + "/config";
  if (in.ConsumeBool()) host.env.push_back("ZUCONFIG=" + box.directory + "/profiles");
  // File Command: the shell runs and returns, or cannot be started.
  if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
    host.onExecute = [](const char*) { return zu::DosResult{-1, zu::kDosFileNotFound, false}; };
  host.equipment = in.ConsumeBool() ? zu::kEquipColour80 : zu::kEquipMono80;
  auto ed = std::make_unique<Editor>(host);
  host.ed = ed.get();
  tracedEditor = host.trace ? ed.get() : nullptr;

  // The command line: a file name or none, and options.
  std::vector<std::string> args{"zu"};
  const uint8_t line = in.ConsumeIntegral<uint8_t>();
  if (line & 1) args.emplace_back("/D");
  host.stripHighBit = (line & 1) != 0;
  if (line & 2) args.emplace_back("/A");
  if (line & 4) args.emplace_back("/M" + std::to_string(in.ConsumeIntegralInRange<int>(0, 64)));
  // A machine with little memory to spare: the text area grows only so far.
  if (line & 0x20) host.machineBytes = (int64_t{64} << 20) + in.ConsumeIntegralInRange<int>(0, 60000);
  const bool named = (line & 0x18) != 0;
  if (named) args.emplace_back(kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)]);

  Script script{host, in};
  // Without a name the editor asks for one at start-up.
  if (!named) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: script.press(key::Esc); break;
      case 1: script.press(key::Enter); break;
      default:
        script.typeText(kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)]);
        script.press(key::Enter);
        break;
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  if (host.trace) {
    std::fprintf(stderr, "%s text; command line:", utf8 ? "UTF-8" : "byte");
    for (const std::string& a : args) std::fprintf(stderr, " [%s]", a.c_str());
    std::fprintf(stderr, "\n");
  }
  argv.push_back(nullptr);
  try {
    int status = zu::runEditor(*ed, static_cast<int>(args.size()), argv.data());
    (void)status;
    return;  // refused at start-up (too little memory)
  } catch (const ScriptedHost::ScriptExhausted&) {
  }
  if (host.keysLeft() != 0) fail("start-up did not take its answer");

  bool faults = false;
  bool hangUp = false;
  while (in.remaining_bytes() > 0 && !hangUp) {
    switch (in.ConsumeIntegralInRange<int>(0, 17)) {
      case 0:
      case 1:
      case 2:
        script.typeText(std::string(1, static_cast<char>(in.ConsumeIntegralInRange<int>(0x20, 0x7e))));
        break;
      case 3:
        script.typeText(std::string(1, static_cast<char>(in.ConsumeIntegral<uint8_t>())));
        break;
      case 4:
      case 5:
      case 6:
        script.press(kCommandKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kCommandKeys) - 1)]);
        break;
      case 7:
      case 8:
        script.menuPath();
        break;
      case 9:
        script.menuWalk();
        break;
      case 10:
        script.answer();
        break;
      case 11:
        script.burst();
        break;
      case 12:
        script.rawKey();
        break;
      case 13:
        script.fault();
        faults = true;
        host.faults = true;
        break;
      case 14: {
        Key k = kCommandKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kCommandKeys) - 1)];
        // A held key: its repeats wait in the type-ahead while the editor
        // works, so the repeat flush may drop some of them.
        zu::test::pushKey(host, k);
        host.arrival = ScriptedHost::Arrival::Waiting;
        zu::test::pushKey(host, k, in.ConsumeIntegralInRange<int>(1, 39));
        host.arrival = ScriptedHost::Arrival::WhenAsked;
        break;
      }
      case 15:
        script.utf8Char();
        break;
      case 16:
        script.resize();
        host.resized = true;
        break;
      default:
        hangUp = in.ConsumeIntegralInRange<int>(0, 7) == 0;
        break;
    }
  }
  runTurns(*ed, host);
  if (!hangUp && ed->quitFlag == 0) checkUndoAndRedoAll(*ed, host);
  if (hangUp && ed->quitFlag == 0) {
    std::set<std::string> before;
    for (const auto& entry : fs::directory_iterator(host.directory)) before.insert(entry.path().filename().string());
    checkEmergencySave(*ed, host, before, faults || host.faults);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runSession(data, size);
  return 0;
}
