// Loading files: Edit, Merge and the start-up load, with every message of
// their failure table, the room limits, the 0x1A cut and /D.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "files/load.h"
#include "menu/menu.h"
#include "state/editor.h"

namespace zu::test {
namespace {

using Svc = ScriptedHost::DosService;

// Builds lines ending in CR LF until there are at least `bytes` of them, then cuts to exactly that
// size, so the last line may be incomplete. The text holds no 0x1A, so a load of it cannot be
// shortened by an end mark.
std::string sourceLines(size_t bytes) {
  std::string s;
  for (int i = 0; s.size() < bytes; ++i) s += "    line " + std::to_string(i) + " of the file;\r\n";
  s.resize(bytes);
  return s;
}

// Gives the byte counts the loader asked for in its reads, in call order; these are not the counts
// it got back.
std::vector<uint32_t> readSizes(const ScriptedHost& host) {
  std::vector<uint32_t> sizes;
  for (const auto& call : host.dosCalls) {
    if (call.service == Svc::Read) sizes.push_back(call.count);
  }
  return sizes;
}

TEST(LoadFile, EditReplacesTheTextWithTheFileRead2048BytesAtATime) {
  FilesFixture f;
  const std::string content = sourceLines(5000);
  f.dir.write("notes.txt", content);
  f.load("old| text");
  // The changed flag, the marker and the tab interval are all moved off their starting values
  // first. Otherwise the checks below would pass even if Edit left them alone.
  f.ed.active.modified = true;
  f.ed.active.markerOffset = 3;
  f.ed.active.settings.tabInterval = 4;
  f.answer("notes.txt");

  EXPECT_EQ(loadFile(f.ed, LoadMode::Edit), kDone);
  EXPECT_EQ(f.text(), content);
  EXPECT_EQ(f.cursorIndex(), 0);
  EXPECT_EQ(f.ed.active.lineNumber, 1);
  EXPECT_EQ(f.ed.active.markerOffset, 1);
  EXPECT_EQ(f.name(), "notes.txt");
  EXPECT_FALSE(f.ed.active.modified);
  EXPECT_TRUE(f.ed.files.loadDone);
  EXPECT_EQ(f.ed.active.settings.tabInterval, 8);  // settings back to their defaults
  EXPECT_EQ(f.soundness(), "");
  // 5,000 bytes come as 2,048, 2,048 and 904. The short third read does not end the load; a
  // fourth, which finds nothing left, does. Each read asks for the full 2,048.
  EXPECT_EQ(readSizes(f.host), (std::vector<uint32_t>{2048, 2048, 2048, 2048}));
  // One dot per read, after "READING" on the window's first row.
  EXPECT_EQ(f.row(3), "READING  ....");
  EXPECT_EQ(f.row(0), "WAIT .....");
  EXPECT_EQ(f.dir.listing(), "notes.txt");
}

// Only the text before the first 0x1A is loaded. When data follows it, the
// message says so and the name is not kept, so no Update can replace the
// whole file with the shortened text.
TEST(LoadFile, EmptyFileAndEndMarks) {
  const char* const kDataAfterMark = "File holds data after an end mark (0x1A); only the text before it was read.";
  struct Case {
    const char* what;
    std::string onDisc;
    std::string loaded;
    const char* dots;
    bool dataAfterMark;
  };
  // Marks with nothing but marks behind them count as padding, so the load succeeds fully; any
  // other byte after the first mark makes it data. Even with a mark in the first piece a second
  // read follows, hence two dots, while the empty file needs one read. The literals are split
  // after \x1A because a following "d" or "a" would be taken as another hex digit.
  const Case cases[] = {
      {"empty file", "", "", "READING  .", false},
      {"end mark as the last byte", "one\r\ntwo\x1A", "one\r\ntwo", "READING  ..", false},
      {"end mark padding", "one\r\ntwo\x1A\x1A\x1A", "one\r\ntwo", "READING  ..", false},
      {"end mark in the middle", "kept\x1A" "dropped\x1A" "also", "kept", "READING  ..", true},
      {"end mark first", "\x1A" "all dropped", "", "READING  ..", true},
  };
  // Start-up takes the name already in the active buffer, Edit asks for one. Both must treat end
  // marks alike.
  for (LoadMode mode : {LoadMode::Startup, LoadMode::Edit}) {
    for (const Case& c : cases) {
      FilesFixture f;
      f.dir.write("f.txt", c.onDisc);
      if (mode == LoadMode::Startup) {
        f.setName("f.txt");
      } else {
        // With an old name in place, the empty name expected after a cut shows that Edit drops the
        // old name as well as not keeping the new one.
        f.setName("old.txt");
        f.answer("f.txt");
      }
      // Both flags together mean that the text was loaded but something has to be reported; the
      // text before the mark is in the buffer all the same.
      EXPECT_EQ(loadFile(f.ed, mode), c.dataAfterMark ? kDone | kFailed : kDone) << c.what;
      EXPECT_EQ(f.text(), c.loaded) << c.what;
      EXPECT_EQ(f.row(3), c.dots) << c.what;
      EXPECT_EQ(f.name(), c.dataAfterMark ? "" : "f.txt") << c.what;
      EXPECT_EQ(f.message(), c.dataAfterMark ? kDataAfterMark : "") << c.what;
      EXPECT_EQ(f.ed.status.messagePending, c.dataAfterMark) << c.what;
      EXPECT_FALSE(f.ed.active.modified) << c.what;
      EXPECT_TRUE(f.ed.files.loadDone) << c.what;  // a second file buffer keeps the text
      EXPECT_EQ(f.soundness(), "") << c.what;
    }
  }
}

// A name that does not exist is tried with a create, which tells whether it could be saved later.
// The empty listing shows that the file made by that attempt does not stay behind, while the
// buffer is empty, unmodified and carries the new name.
TEST(LoadFile, EditOfANewNameLeavesNoFileOnDisc) {
  FilesFixture f;
  f.load("some| text");
  f.ed.active.modified = true;
  f.answer("new.txt");
  EXPECT_EQ(loadFile(f.ed, LoadMode::Edit), kDone);
  EXPECT_EQ(f.text(), "");
  EXPECT_EQ(f.name(), "new.txt");
  EXPECT_FALSE(f.ed.active.modified);
  EXPECT_TRUE(f.ed.files.loadDone);
  EXPECT_EQ(f.dir.listing(), "");
  EXPECT_EQ(f.soundness(), "");
}

// Merge needs an existing file, so unlike Edit it does not go on to try a create, and its message
// speaks of opening alone.
TEST(LoadFile, MergeOfAMissingFileCreatesNothing) {
  FilesFixture f;
  f.load("ab|cd");
  const std::string before = f.marked();
  f.answer("missing.txt");
  EXPECT_EQ(loadFile(f.ed, LoadMode::Merge), kBack | kFailed);
  EXPECT_EQ(f.message(), "Unable to open file.");
  EXPECT_TRUE(f.messageHighlighted());
  EXPECT_FALSE(f.ed.status.messagePending);  // result 4: the menu keeps it for one turn
  EXPECT_EQ(f.marked(), before);
  EXPECT_EQ(f.dir.listing(), "");
}

// Names that can be neither opened nor created: everything survives.
TEST(LoadFile, NamesThatCannotBeOpenedOrCreated) {
  struct Case {
    const char* what;
    const char* name;
    LoadMode mode;
    const char* message;
  };
  // The message depends on the mode: Edit reports open or create because it attempts both, Merge
  // reports open.
  const Case cases[] = {
      {"Edit in a missing directory", "nodir/x.txt", LoadMode::Edit, "Unable to open or create file."},
      {"Edit of a directory", "sub", LoadMode::Edit, "Unable to open or create file."},
      {"Merge of a directory", "sub", LoadMode::Merge, "Unable to open file."},
      {"Merge in a missing directory", "nodir/x.txt", LoadMode::Merge, "Unable to open file."},
  };
  for (const Case& c : cases) {
    FilesFixture f;
    std::filesystem::create_directory(f.dir / "sub");
    f.load("keep| me");
    // The marked form shows the text together with its cursor and marker, so one comparison after
    // the failed load covers all three.
    const std::string before = f.marked();
    f.setName("old.txt");
    f.answer(c.name);
    EXPECT_EQ(loadFile(f.ed, c.mode), kBack | kFailed) << c.what;
    EXPECT_EQ(f.message(), c.message) << c.what;
    EXPECT_TRUE(f.messageHighlighted()) << c.what;
    EXPECT_FALSE(f.ed.status.messagePending) << c.what;
    EXPECT_EQ(f.marked(), before) << c.what;
    EXPECT_EQ(f.name(), "old.txt") << c.what;
    EXPECT_EQ(f.dir.listing(), "sub") << c.what;
  }
}

// A file that exists but cannot be read (root reads everything, so the open
// is refused at the host): the new-file probe must not truncate it.
TEST(LoadFile, AnUnreadableFileIsNeitherLoadedNorDestroyed) {
  FilesFixture f;
  f.dir.write("secret.txt", "precious");
  // The open is refused although the file exists, so Edit goes on as if the name might be new. The
  // create that follows has to fail on an existing file; one that truncated would empty it, which
  // the check of its bytes would show.
  f.host.failDosCall(Svc::Open, kDosAccessDenied);
  f.load("keep|");
  const std::string before = f.marked();
  f.answer("secret.txt");
  EXPECT_EQ(loadFile(f.ed, LoadMode::Edit), kBack | kFailed);
  EXPECT_EQ(f.message(), "Unable to open or create file.");
  EXPECT_EQ(f.dir.read("secret.txt"), "precious");
  EXPECT_EQ(f.marked(), before);
}

TEST(LoadFile, EditOfANewNameInAReadOnlyDirectory) {
  FilesFixture f;
  // The open fails first because new.txt does not exist, and then the create is denied. The
  // refusal comes before the old text is given up, so text and cursor must be as before.
  f.host.failDosCall(Svc::CreateNew, kDosAccessDenied);
  f.load("keep|");
  const std::string before = f.marked();
  f.answer("new.txt");
  EXPECT_EQ(loadFile(f.ed, LoadMode::Edit), kBack | kFailed);
  EXPECT_EQ(f.message(), "Unable to open or create file.");
  EXPECT_EQ(f.marked(), before);
  EXPECT_FALSE(f.ed.files.loadDone);
}

TEST(LoadFile, DriveNotReadyOnOpenOrCreate) {
  // The two calls are reached by different names: an existing file fails at the open, while the
  // create is tried only after the open has found no file. Hence x.txt for one and new.txt for the
  // other.
  for (Svc failing : {Svc::Open, Svc::CreateNew}) {
    FilesFixture f;
    f.dir.write("x.txt", "text");
    f.host.failDosCall(failing, 21, /*deviceFailure=*/true);
    f.load("keep|");
    const std::string before = f.marked();
    f.answer(failing == Svc::Open ? "x.txt" : "new.txt");
    EXPECT_EQ(loadFile(f.ed, LoadMode::Edit), kBack | kFailed);
    EXPECT_EQ(f.message(), "Drive not ready.");
    EXPECT_TRUE(f.messageHighlighted());
    EXPECT_FALSE(f.ed.status.messagePending);
    EXPECT_EQ(f.marked(), before);
    // The device failure is counted once, so a failed open must not lead to a second failing call
    // on the same drive.
    EXPECT_EQ(f.ed.files.criticalErrorCount, 1);
  }
}

TEST(LoadFile, AReadErrorLeavesEditEmptyAndMergeUnchanged) {
  for (LoadMode mode : {LoadMode::Edit, LoadMode::Merge}) {
    FilesFixture f;
    f.dir.write("big.txt", sourceLines(5000));
    // The second read fails when 2,048 bytes are already in the text area, so the loader has to
    // take back a partly loaded file, not just give up before the start.
    f.host.failDosCall(Svc::Read, 30, false, /*nth=*/2);
    f.load("ab|cd");
    const std::string before = f.marked();
    f.setName("mine.txt");
    f.ed.active.modified = true;
    f.answer("big.txt");
    // A failure after the file was opened gives kDone with kFailed and leaves the message pending;
    // a failed open gives kBack with kFailed and does not.
    EXPECT_EQ(loadFile(f.ed, mode), kDone | kFailed) << static_cast<int>(mode);
    EXPECT_EQ(f.message(), "Error reading file.") << static_cast<int>(mode);
    EXPECT_TRUE(f.ed.status.messagePending);
    EXPECT_EQ(f.host.beeps, 1) << static_cast<int>(mode);
    // Edit has already discarded the old text, so it ends with an empty, unnamed and unmodified
    // buffer. Merge takes out what it had inserted and keeps the name and the changed flag that
    // were there before.
    if (mode == LoadMode::Edit) {
      EXPECT_EQ(f.text(), "");
      EXPECT_EQ(f.name(), "");
      EXPECT_FALSE(f.ed.active.modified);
    } else {
      EXPECT_EQ(f.marked(), before);
      EXPECT_EQ(f.name(), "mine.txt");
      EXPECT_TRUE(f.ed.active.modified);
    }
    EXPECT_EQ(f.soundness(), "") << static_cast<int>(mode);
    // The file is closed exactly once on the error path too, so no handle is left open.
    EXPECT_EQ(f.host.dosCallCount(Svc::Close), 1) << static_cast<int>(mode);
  }
}

// Reading stops once fewer than 5 bytes of room are left: a file of room - 5
// bytes fits, one byte more does not.
TEST(LoadFile, AFileLargerThanTheTextAreaIsRefused) {
  FilesFixture probe(30000);
  // The room is measured on a separate fixture of the same size, so the file can be made to fit to
  // the byte. With extra 0 the file leaves 5 bytes of it and loads; with extra 1 it leaves 4 and
  // is refused.
  const int32_t room = (probe.ed.text.textEnd - probe.ed.text.textBase) - 2;
  for (int32_t extra : {0, 1}) {
    FilesFixture f(30000);
    f.host.machineBytes = 0;  // no more memory: the area keeps its size
    const std::string content = sourceLines(static_cast<size_t>(room - 5 + extra));
    f.dir.write("big.txt", content);
    f.setName("big.txt");
    int result = loadFile(f.ed, LoadMode::Startup);
    if (extra == 0) {
      EXPECT_EQ(result, kDone);
      EXPECT_EQ(f.text(), content);
    } else {
      EXPECT_EQ(result, kDone | kFailed);
      EXPECT_EQ(f.message(), "**** Insufficient free memory for last command. ****");
      EXPECT_TRUE(f.messageHighlighted());
      EXPECT_EQ(f.text(), "");
      EXPECT_EQ(f.name(), "");
      EXPECT_EQ(f.host.beeps, 2);  // the report's own beep and the loader's
    }
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(LoadFile, AMergeLargerThanTheFreeSpaceChangesNothing) {
  FilesFixture probe(30000);
  probe.load("ab|cd");
  // For a Merge the room is the gap, not the whole area, because the existing text stays. The
  // probe therefore loads the same "ab|cd" as the fixtures below; another text would shift the
  // limit.
  const int32_t room = (probe.ed.text.gapEnd - probe.ed.text.gapStart) - 2;
  for (int32_t extra : {0, 1}) {
    FilesFixture f(30000);
    f.host.machineBytes = 0;  // no more memory: the area keeps its size
    const std::string content = sourceLines(static_cast<size_t>(room - 5 + extra));
    f.dir.write("big.txt", content);
    f.load("ab|cd");
    const std::string before = f.marked();
    f.answer("big.txt");
    int result = loadFile(f.ed, LoadMode::Merge);
    if (extra == 0) {
      EXPECT_EQ(result, kDone);
      EXPECT_EQ(f.text(), "ab" + content + "cd");
    } else {
      EXPECT_EQ(result, kDone | kFailed);
      EXPECT_EQ(f.message(), "**** Insufficient free memory for last command. ****");
      EXPECT_EQ(f.marked(), before);
      // The inserted bytes are taken out again, so a refused Merge must not mark the text as
      // changed.
      EXPECT_FALSE(f.ed.active.modified);
    }
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(LoadFile, TheStartUpNameMayHave69CharactersButNot70) {
  for (size_t length : {69u, 70u}) {
    FilesFixture f;
    // The four bytes of ".txt" are part of the length: 65 times "n" gives 69, 66 gives 70. Both
    // files exist on disc, so the length alone decides the refusal.
    const std::string name = std::string(length - 4, 'n') + ".txt";
    f.dir.write(name, "text");
    f.setName(name);  // 70 characters fill the field without a terminating zero
    int result = loadFile(f.ed, LoadMode::Startup);
    if (length == 69) {
      EXPECT_EQ(result, kDone);
      EXPECT_EQ(f.text(), "text");
      EXPECT_EQ(f.name(), name);
    } else {
      EXPECT_EQ(result, kDone | kFailed);
      EXPECT_EQ(f.message(), "Filename is too long.");
      EXPECT_TRUE(f.messageHighlighted());
      EXPECT_EQ(f.name(), "");
      EXPECT_EQ(f.text(), "");
    }
  }
}

TEST(LoadFile, StartUpWithoutANameAsksOnTheMessageLine) {
  FilesFixture f;
  f.escape();
  // Escape returns kBack and leaves the question on the message line. An empty answer, in the
  // second fixture, returns kDone and clears it, but nothing counts as loaded.
  EXPECT_EQ(loadFile(f.ed, LoadMode::Startup), kBack);
  EXPECT_EQ(f.row(1), "Edit what file?");

  FilesFixture g;
  g.answer("");
  EXPECT_EQ(loadFile(g.ed, LoadMode::Startup), kDone);
  EXPECT_EQ(g.row(1), "");
  EXPECT_EQ(g.name(), "");
  EXPECT_FALSE(g.ed.files.loadDone);
}

TEST(LoadFile, EscapeAndEmptyAnswersChangeNothing) {
  for (LoadMode mode : {LoadMode::Edit, LoadMode::Merge}) {
    FilesFixture f;
    f.load("ab|cd");
    const std::string before = f.marked();
    f.escape();
    EXPECT_EQ(loadFile(f.ed, mode), kBack) << static_cast<int>(mode);
    f.answer("");
    EXPECT_EQ(loadFile(f.ed, mode), kDone) << static_cast<int>(mode);
    EXPECT_EQ(f.marked(), before) << static_cast<int>(mode);
    // Neither Escape nor an empty answer may reach the disc, so the list of calls is still empty
    // after both.
    EXPECT_TRUE(f.host.dosCalls.empty()) << static_cast<int>(mode);
  }
}

TEST(LoadFile, MergeInsertsAfterTheCursorAndKeepsTheMarkerOnItsCharacter) {
  FilesFixture f;
  f.dir.write("part.txt", "XY\r\nZ");
  f.load("ab|cd^ef");
  f.setName("main.txt");
  f.answer("part.txt");
  EXPECT_EQ(loadFile(f.ed, LoadMode::Merge), kDone);
  EXPECT_EQ(f.marked(), "ab|XY\nZcd^ef");
  EXPECT_EQ(f.ed.active.lineNumber, 1);
  EXPECT_TRUE(f.ed.active.modified);
  EXPECT_EQ(f.name(), "main.txt");
  // A Merge brings text into the buffer without making it that file's buffer: the name stays
  // main.txt and loadDone stays unset.
  EXPECT_FALSE(f.ed.files.loadDone);
  EXPECT_EQ(f.soundness(), "");
}

TEST(LoadFile, MergeLeavesAMarkerAtTheCursorAndMovesTheOtherWindowsLine) {
  FilesFixture f;
  f.dir.write("part.txt", "1\r\n2\r\n3");
  f.load("one\ntw|o\nthree\nfour");
  // Offsets count from 1 at the start of the text. Before the cursor lie "one", CR, LF and "tw",
  // seven bytes, so the marker is at 8. A marker exactly at the cursor is not moved, unlike one
  // further on.
  f.ed.active.markerOffset = f.ed.text.gapStart - f.ed.text.textBase;
  f.ed.windows.windowMode = 1;
  f.ed.windows.otherWindowLine = 4;
  f.answer("part.txt");
  EXPECT_EQ(loadFile(f.ed, LoadMode::Merge), kDone);
  EXPECT_EQ(f.ed.active.markerOffset, 8);  // still at the cursor, before the merged lines
  EXPECT_EQ(f.ed.windows.otherWindowLine, 6);  // two more line ends above it
  EXPECT_EQ(f.ed.active.lineNumber, 2);
}

// /D clears bit 7; 0x9A would become the end mark, so it stays as it is.
TEST(LoadFile, StripHighBitClearsBitSevenButNeverMakesAnEndMark) {
  FilesFixture f;
  f.ed.files.stripHighBit = true;
  // With bit 7 cleared, 0xC1 becomes 0x41, 0x8D and 0x8A become CR and LF, and 0xE5 becomes 0x65.
  // Clearing it in 0x9A would give 0x1A and cut the text there. The real 0x1A in seventh place
  // still ends the text, which leaves six bytes.
  f.dir.write("ws.txt", std::string("\x41\xC1\x9A\x8D\x8A\xE5\x1A\xC2", 8));
  f.setName("ws.txt");
  // 0xC2 after the end mark is data: the message says only the text before it was read.
  EXPECT_EQ(loadFile(f.ed, LoadMode::Startup), kDone | kFailed);
  EXPECT_EQ(f.text(), std::string("\x41\x41\x9A\x0D\x0A\x65", 6));
  EXPECT_EQ(f.soundness(), "");
}

TEST(SplitFileName, HostNameRules) {
  struct Case {
    const char* name;
    const char* base;
    const char* extension;
    const char* directory;
  };
  // The directory runs up to and including the last "/"; a backslash or a colon is an ordinary
  // character. The base keeps the directory in front. The extension starts after the first dot of
  // the last part, so "x.tar.gz" gives "tar.gz", but a leading dot belongs to the name and dots in
  // directories do not count. Case and length are left as they are.
  const Case cases[] = {
      {"notes.txt", "notes", "txt", ""},
      {"src/prog.c", "src/prog", "c", "src/"},
      {"../src/x.txt", "../src/x", "txt", "../src/"},
      {"/etc/hosts", "/etc/hosts", "", "/etc/"},
      {"dir.d/Makefile", "dir.d/Makefile", "", "dir.d/"},
      {".profile", ".profile", "", ""},
      {"home/.bashrc.old", "home/.bashrc", "old", "home/"},
      {"..", "..", "", ""},
      {"x.tar.gz", "x", "tar.gz", ""},
      {"FILE.", "FILE", "", ""},
      {"NAME.TEXT", "NAME", "TEXT", ""},
      {"ABCDEFGHIJKL.TXT", "ABCDEFGHIJKL", "TXT", ""},
      {"C:\\SRC\\X.TXT", "C:\\SRC\\X", "TXT", ""},
      {"a:b/c", "a:b/c", "", "a:b/"},
      {"archive.d/", "archive.d/", "", "archive.d/"},
  };
  for (const Case& c : cases) {
    FileNameParts parts;
    parts.name = c.name;
    ASSERT_EQ(splitFileName(parts), 0) << c.name;
    EXPECT_STREQ(parts.base, c.base) << c.name;
    EXPECT_STREQ(parts.extension, c.extension) << c.name;
    EXPECT_STREQ(parts.directory, c.directory) << c.name;
  }
}

TEST(SplitFileName, SixtyNineCharactersAtMost) {
  const std::string ok = "d/" + std::string(63, 'x') + ".ext";  // 69
  FileNameParts parts;
  parts.name = ok.c_str();
  EXPECT_EQ(splitFileName(parts), 0);
  EXPECT_STREQ(parts.extension, "ext");

  // One more character makes 70. The limit holds for the whole name, directory and extension
  // included, and a refusal returns 1 with the message in `error`.
  const std::string tooLong = ok + "t";
  parts.name = tooLong.c_str();
  EXPECT_EQ(splitFileName(parts), 1);
  EXPECT_STREQ(parts.error, "Filename is too long.");

  // A full 70-byte field without a terminating zero is refused without
  // reading past it.
  auto field = std::make_unique<char[]>(70);
  // The block is exactly 70 bytes long and holds no zero, so looking for the end of the name must
  // stop at the limit; a 71st byte would lie outside the allocation.
  std::fill(field.get(), field.get() + 70, 'a');
  parts.name = field.get();
  EXPECT_EQ(splitFileName(parts), 1);
}

TEST(CountLineEnds, CountsLFsThatFollowACR) {
  FilesFixture f;
  // After the cursor lie a, CR, LF, b, LF, c, CR, d, CR, CR, LF. The LFs at 2 and 10 follow a CR
  // and count; the one at 4 follows "b" and does not, and the lone CRs do not either. That makes
  // 2.
  f.load("|a\nb<LF>c<CR>d<CR>\n");
  const HugePtr start = f.ed.text.gapEnd;
  EXPECT_EQ(countLineEnds(f.ed, start, f.ed.text.textEnd - start), 2u);
  // An LF at the start looks at the byte before it.
  EXPECT_EQ(countLineEnds(f.ed, start + 2, 1), 1u);
  // The same one-byte range on the LF at offset 4 gives 0, since the byte before it is "b". A
  // range of no bytes also gives 0.
  EXPECT_EQ(countLineEnds(f.ed, start + 4, 1), 0u);
  EXPECT_EQ(countLineEnds(f.ed, start, 0), 0u);
}

}  // namespace
}  // namespace zu::test
