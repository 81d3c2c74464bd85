// Saving files: Update and Save+exit with the .BAK steps, Write and Block
// Write, the range writer's pieces, and every row of their failure table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "files/load.h"
#include "files/save.h"
#include "menu/menu.h"
#include "state/editor.h"

namespace zu::test {
namespace {

namespace fs = std::filesystem;
using Svc = ScriptedHost::DosService;

const std::string kEnd(1, kEndMarkChar);

std::vector<uint32_t> writeSizes(const ScriptedHost& host) {
  std::vector<uint32_t> sizes;
  for (const auto& call : host.dosCalls) {
    if (call.service == Svc::Write) sizes.push_back(call.count);
  }
  return sizes;
}

// Handles handed out, to check that every path closes what it opened.
int handlesOpened(const ScriptedHost& host) {
  int n = 0;
  for (const auto& call : host.dosCalls) {
    bool opens = call.service == Svc::Open || call.service == Svc::Create || call.service == Svc::CreateNew ||
                 call.service == Svc::CreateBeside;
    n += opens && call.value >= 0 ? 1 : 0;
  }
  return n;
}

// A named, modified file buffer whose former version is on disc. A text put
// there without a load is in the form of a new file: Unix, no end mark.
struct SaveFixture : FilesFixture {
  using FilesFixture::FilesFixture;
  void edited(const std::string& name, const std::string& former, std::string_view marked) {
    dir.write(name, former);
    load(marked);
    setName(name);
    ed.active.modified = true;
  }
  // As Edit leaves it after reading a DOS file that closed with 0x1A.
  void readAsDosWithEndMark() {
    ed.active.textForm = TextForm::Dos;
    ed.active.endMarkOnDisc = true;
  }
};

TEST(SaveFile, UpdateKeepsTheFormerVersionAsTheBackup) {
  SaveFixture f;
  f.edited("prog.txt", "former\r\n" + kEnd, "new| text\nline 2");
  f.readAsDosWithEndMark();
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.dir.read("prog.txt"), "new text\r\nline 2" + kEnd);
  EXPECT_EQ(f.dir.read("prog.BAK"), "former\r\n" + kEnd);
  EXPECT_FALSE(f.ed.active.modified);
  EXPECT_EQ(f.name(), "prog.txt");
  EXPECT_EQ(f.marked(), "new| text\nline 2");  // the text and cursor are as they were
  // The text is written first, then the former version becomes the backup.
  EXPECT_EQ(f.row(0), "WAIT .....  Renaming original file to .BAK");
  EXPECT_EQ(f.host.attributeAt(12, 0), 0x70);
  // The second Update makes the first saved version the backup.
  f.ed.active.modified = true;
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.dir.read("prog.BAK"), "new text\r\nline 2" + kEnd);
  EXPECT_EQ(f.dir.listing(), "prog.BAK prog.txt");
}

TEST(SaveFile, LoadAndSaveRoundTrip) {
  SaveFixture f;
  const std::string content = "one\r\n\ttwo\rthree\nfour";
  f.dir.write("r.txt", content);
  f.answer("r.txt");
  ASSERT_EQ(loadFile(f.ed, LoadMode::Edit), kDone);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.dir.read("r.txt"), content);  // DOS form without an end mark: as it was
  EXPECT_EQ(f.dir.read("r.BAK"), content);
  f.answer("r.txt");
  ASSERT_EQ(loadFile(f.ed, LoadMode::Edit), kDone);
  EXPECT_EQ(f.text(), content);
}

// Unix form over many pieces: every line end goes out as LF wherever it
// falls in the sixteen-byte steps, a lone CR or LF stays, a CR before a line
// end stays, and a line end split by the cursor is one LF.
TEST(SaveFile, UnixFormOfALongTextWithLoneBytes) {
  std::string marked;
  std::string onDisc;
  for (int i = 0; i < 6000; ++i) {
    const std::string word(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26));
    marked += word;
    onDisc += word;
    switch (i % 11) {
      case 3: marked += "<CR>x"; onDisc += "\rx"; break;
      case 5: marked += "<LF>"; onDisc += "\n"; break;
      case 7: marked += "<CR>"; onDisc += "\r"; break;
      default: break;
    }
    if (i == 3000) marked += "|";
    marked += "\n";
    onDisc += "\n";
  }
  SaveFixture f;
  f.edited("u.txt", "", marked);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_TRUE(f.dir.read("u.txt") == onDisc);
}

// DOS form: each part of the text is written straight from the gap buffer in
// whole pieces of 16,384 bytes and one call for the rest. Unix form: the
// translated text is gathered into whole pieces across the cursor.
TEST(SaveFile, TheTextGoesOutInPiecesOf16384Bytes) {
  std::string before(20000, 'a');
  std::string after(40000, 'b');
  {
    SaveFixture f;
    f.edited("big.txt", "", before + "|" + after);
    f.readAsDosWithEndMark();
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(writeSizes(f.host), (std::vector<uint32_t>{16384, 20000 - 16384, 16384, 16384, 40001 - 2 * 16384}));
    EXPECT_EQ(f.dir.read("big.txt"), before + after + kEnd);
  }
  {
    SaveFixture f;
    f.edited("big.txt", "", before + "|" + after);
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(writeSizes(f.host), (std::vector<uint32_t>{16384, 16384, 16384, 60000 - 3 * 16384}));
    EXPECT_EQ(f.dir.read("big.txt"), before + after);
  }
}

TEST(SaveFile, EdgeCasesOfTheBackupSteps) {
  {  // an empty named text of a new file is an empty file; of a file that closed with 0x1A, that byte
    SaveFixture f;
    f.setName("empty.txt");
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(f.dir.read("empty.txt"), "");
    EXPECT_TRUE(f.dir.exists("empty.txt"));
    f.readAsDosWithEndMark();
    f.setName("mark.txt");
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(f.dir.read("mark.txt"), kEnd);
    EXPECT_EQ(f.dir.listing(), "empty.txt mark.txt");  // neither file nor backup existed: both steps fail quietly
  }
  {  // X.BAK is its own backup name: it is replaced and no backup remains
    SaveFixture f;
    f.edited("X.BAK", "old", "new|");
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(f.dir.read("X.BAK"), "new");
    EXPECT_EQ(f.dir.listing(), "X.BAK");
  }
  {  // no extension: README.BAK; a leading dot belongs to the name
    SaveFixture f;
    f.edited("README", "r", "R|");
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(f.dir.read("README.BAK"), "r");
    f.edited(".profile", "p", "P|");
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(f.dir.read(".profile.BAK"), "p");
  }
}

TEST(SaveFile, ASavedScriptKeepsItsExecutableBit) {
  SaveFixture f;
  f.edited("run.sh", "#!/bin/sh\n", "#!/bin/sh\necho hi|");
  const auto mode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  f.dir.setPermissions("run.sh", mode);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.dir.permissions("run.sh"), mode);
}

TEST(SaveFile, ALinkIsSavedThroughAndStaysALink) {
  SaveFixture f;
  fs::create_directory(f.dir / "real");
  f.dir.write("real/notes.txt", "former");
  fs::create_symlink("real/notes.txt", f.dir / "notes.txt");
  f.load("new text|");
  f.setName("notes.txt");
  f.ed.active.modified = true;
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_TRUE(fs::is_symlink(f.dir / "notes.txt"));
  EXPECT_EQ(f.dir.read("real/notes.txt"), "new text");
  EXPECT_EQ(f.dir.read("real/notes.BAK"), "former");
  EXPECT_FALSE(f.dir.exists("notes.BAK"));
}

TEST(SaveFile, SaveExitEndsTheProgramWithOneFileBuffer) {
  SaveFixture f;
  f.edited("a.txt", "", "text|");
  EXPECT_EQ(saveFile(f.ed, SaveMode::SaveAndExit), kExit);
  EXPECT_EQ(f.dir.read("a.txt"), "text");
  EXPECT_FALSE(f.ed.active.modified);
}

TEST(SaveFile, AnUnnamedBufferAsksForAName) {
  SaveFixture f;
  f.load("text|");
  f.ed.active.modified = true;
  f.escape();
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kBack);
  EXPECT_EQ(f.dir.listing(), "");
  f.answer("");
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.dir.listing(), "");
  EXPECT_TRUE(f.ed.active.modified);

  f.answer("given.txt");
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.row(0).substr(0, 10), "WAIT .....");
  EXPECT_EQ(f.name(), "given.txt");
  EXPECT_EQ(f.dir.read("given.txt"), "text");  // an unnamed buffer is a Unix file without end mark
}

TEST(SaveFile, ARefusedNameEmptiesTheName) {
  SaveFixture f;
  f.load("text|");
  f.setName(std::string(70, 'n'));
  f.ed.active.modified = true;
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed);
  EXPECT_EQ(f.message(), "Filename is too long.");
  EXPECT_TRUE(f.ed.status.messagePending);
  EXPECT_EQ(f.name(), "");
  EXPECT_TRUE(f.ed.active.modified);
  EXPECT_EQ(f.dir.listing(), "");
}

TEST(SaveFile, AReadOnlyOldBackupStopsTheSaveBeforeAnythingChanges) {
  SaveFixture f;
  f.edited("p.txt", "former", "new|");
  f.dir.write("p.BAK", "old backup");
  f.dir.setPermissions("p.BAK", fs::perms::owner_read);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed);
  EXPECT_EQ(f.message(), "Can't delete old .BAK file.");
  EXPECT_TRUE(f.messageHighlighted());
  EXPECT_TRUE(f.ed.status.messagePending);
  EXPECT_EQ(f.dir.read("p.txt"), "former");
  EXPECT_EQ(f.dir.read("p.BAK"), "old backup");
  EXPECT_TRUE(f.ed.active.modified);
}

// The new text is written completely before anything on disc is touched: a
// failing create, write, flush or close leaves the file and its backup as
// they were, removes the new file, and keeps the text in memory and modified
// set.
TEST(SaveFile, FailuresOfTheWriteLeaveTheFileAndItsBackupAsTheyWere) {
  struct Case {
    const char* what;
    Svc service;
    uint16_t error;
    bool device;
    int64_t discSpace;
    const char* message;
    int result;
  };
  const Case cases[] = {
      {"create failed", Svc::Create, kDosTooManyOpenFiles, false, -1, "Error writing to file.", kDone | kFailed},
      {"write error", Svc::Write, 29, false, -1, "Error writing to file.", kDone | kFailed},
      {"full disc", Svc::Write, 0, false, 1000, "Out of disc space.", kDone | kFailed},
      {"device error on write", Svc::Write, 21, true, -1, "Drive not ready.", kBack | kFailed},
      {"device error on create", Svc::Create, 21, true, -1, "Drive not ready.", kBack | kFailed},
      {"close error", Svc::Close, 29, false, -1, "Error writing to file.", kDone | kFailed},
      {"device error on close", Svc::Close, 21, true, -1, "Drive not ready.", kBack | kFailed},
      {"flush error", Svc::Commit, 29, false, -1, "Error writing to file.", kDone | kFailed},
      {"flush on a full disc", Svc::Commit, kDosDiscFull, false, -1, "Out of disc space.", kDone | kFailed},
      {"device error on flush", Svc::Commit, 21, true, -1, "Drive not ready.", kBack | kFailed},
  };
  for (const Case& c : cases) {
    SaveFixture f;
    const std::string text(40000, 'x');
    f.edited("p.txt", "former", text + "|");
    f.dir.write("p.BAK", "older");
    if (c.discSpace >= 0) {
      f.host.discSpace = c.discSpace;
    } else {
      f.host.failDosCall(c.service, c.error, c.device);
    }
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), c.result) << c.what;
    EXPECT_EQ(f.message(), c.message) << c.what;
    EXPECT_TRUE(f.messageHighlighted()) << c.what;
    // Pending only with result 6; with 4 the menu stays open and keeps it.
    EXPECT_EQ(f.ed.status.messagePending, (c.result & 3) == kDone) << c.what;
    EXPECT_TRUE(f.ed.active.modified) << c.what;
    EXPECT_EQ(f.text(), text) << c.what;
    EXPECT_EQ(f.dir.read("p.txt"), "former") << c.what;
    EXPECT_EQ(f.dir.read("p.BAK"), "older") << c.what;
    EXPECT_EQ(f.dir.listing(), "p.BAK p.txt") << c.what;
    // The file was closed on every path.
    EXPECT_EQ(f.host.dosCallCount(Svc::Close), handlesOpened(f.host)) << c.what;
  }
}

TEST(SaveFile, DeviceErrorsInTheBackupSteps) {
  for (Svc service : {Svc::Delete, Svc::Rename}) {
    SaveFixture f;
    f.edited("p.txt", "former", "new|");
    f.host.failDosCall(service, 21, true);
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kBack | kFailed);
    EXPECT_EQ(f.message(), "Drive not ready.");
    EXPECT_TRUE(f.ed.active.modified);
    EXPECT_EQ(f.dir.read("p.txt"), "former");
    EXPECT_EQ(f.dir.listing(), "p.txt");
  }
}

// When the file is there but cannot be moved aside, it is rewritten in
// place once a complete copy of it is the backup; where no copy can be made
// at all, creating it would truncate the only copy: the save stops.
TEST(SaveFile, AFileThatCannotBeMovedAsideIsNotOverwritten) {
  {
    SaveFixture f;
    f.edited("p.txt", "former", "new|");
    f.host.failDosCall(Svc::Rename, kDosAccessDenied);
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(f.dir.read("p.txt"), "new");
    EXPECT_EQ(f.dir.read("p.BAK"), "former");
    EXPECT_EQ(f.dir.listing(), "p.BAK p.txt");
    EXPECT_FALSE(f.ed.active.modified);
  }
  SaveFixture f;
  f.edited("p.txt", "former", "new|");
  f.host.failDosCall(Svc::Rename, kDosAccessDenied);
  f.host.failDosCall(Svc::CopyBeside, kDosAccessDenied);
  f.host.failDosCall(Svc::KeepFormer, kDosAccessDenied);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed);
  EXPECT_EQ(f.message(), "Error writing to file.");
  EXPECT_EQ(f.dir.read("p.txt"), "former");
  EXPECT_EQ(f.dir.listing(), "p.txt");
  EXPECT_EQ(f.host.dosCallCount(Svc::Create), 0);
  EXPECT_TRUE(f.ed.active.modified);
}

TEST(SaveFile, ANewFileInAReadOnlyDirectory) {
  SaveFixture f;
  f.load("text|");
  f.setName("new.txt");
  f.host.failDosCall(Svc::Create, kDosAccessDenied);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed);
  EXPECT_EQ(f.message(), "Error writing to file.");
  EXPECT_EQ(f.dir.listing(), "");
}

// Write and Block Write write in the file buffer's form; only Write adds the
// end mark, and only for a file that had one.
TEST(WriteCommand, WriteCopiesTheTextAndChangesNothingElse) {
  SaveFixture f;
  f.edited("own.txt", "former", "ab|cd\nef");
  f.answer("copy.txt");
  EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone);
  EXPECT_EQ(f.dir.read("copy.txt"), "abcd\nef");
  EXPECT_EQ(f.name(), "own.txt");
  EXPECT_TRUE(f.ed.active.modified);
  EXPECT_EQ(f.dir.read("own.txt"), "former");
  EXPECT_EQ(f.row(0), "WAIT ..... Writing to file copy.txt");
  EXPECT_EQ(f.host.attributeAt(11, 0), 0x70);

  // To its own name: overwritten, no backup, still modified.
  f.readAsDosWithEndMark();
  f.answer("own.txt");
  EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone);
  EXPECT_EQ(f.dir.read("own.txt"), "abcd\r\nef" + kEnd);
  EXPECT_EQ(f.dir.listing(), "copy.txt own.txt");
  EXPECT_TRUE(f.ed.active.modified);
}

TEST(WriteCommand, BlockWriteWritesExactlyMarkerToCursor) {
  SaveFixture f;
  f.load("one\nt^wo\nthr|ee");
  f.answer("block.txt");
  EXPECT_EQ(writeCommand(f.ed, WriteMode::Block), kDone);
  EXPECT_EQ(f.dir.read("block.txt"), "wo\nthr");
  EXPECT_EQ(f.row(0), "WAIT ..... Writing block to file block.txt");
  EXPECT_FALSE(f.ed.active.modified);
  // A DOS file's block keeps CR LF; a block file never gets the end mark.
  f.readAsDosWithEndMark();
  f.answer("block.txt");
  EXPECT_EQ(writeCommand(f.ed, WriteMode::Block), kDone);
  EXPECT_EQ(f.dir.read("block.txt"), "wo\r\nthr");
}

TEST(WriteCommand, BlockWriteWithoutABlockAsksNothing) {
  for (const char* marked : {"ab|^cd", "a|b^cd"}) {
    SaveFixture f;
    f.load(marked);
    f.answer("block.txt");
    const size_t keys = f.host.keysLeft();
    EXPECT_EQ(writeCommand(f.ed, WriteMode::Block), kDone | kFailed) << marked;
    EXPECT_EQ(f.message(), "Define block begin/end with marker and cursor.") << marked;
    EXPECT_EQ(f.host.keysLeft(), keys) << marked;
    EXPECT_EQ(f.dir.listing(), "") << marked;
  }
}

TEST(WriteCommand, Failures) {
  struct Case {
    const char* what;
    const char* name;
    Svc service;
    uint16_t error;
    bool device;
    int64_t discSpace;
    const char* message;
    int result;
  };
  const Case cases[] = {
      {"a directory", "sub", Svc::Open, 0, false, -1, "Error creating file.", kBack | kFailed},
      {"a missing directory", "nodir/x", Svc::Open, 0, false, -1, "Error creating file.", kBack | kFailed},
      {"device error on create", "x.txt", Svc::Create, 21, true, -1, "Drive not ready.", kBack | kFailed},
      {"full disc", "x.txt", Svc::Open, 0, false, 3, "Out of disc space.", kDone | kFailed},
      {"write error", "x.txt", Svc::Write, 29, false, -1, "Error writing to file.", kDone | kFailed},
      {"close error", "x.txt", Svc::Close, 29, false, -1, "Error writing to file.", kBack | kFailed},
  };
  for (const Case& c : cases) {
    SaveFixture f;
    fs::create_directory(f.dir / "sub");
    f.load("some text|");
    f.ed.active.modified = true;
    if (c.error != 0) f.host.failDosCall(c.service, c.error, c.device);
    f.host.discSpace = c.discSpace;
    f.answer(c.name);
    EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), c.result) << c.what;
    EXPECT_EQ(f.message(), c.message) << c.what;
    EXPECT_EQ(f.ed.status.messagePending, (c.result & 3) == kDone) << c.what;
    EXPECT_TRUE(f.ed.active.modified) << c.what;
    EXPECT_EQ(f.host.dosCallCount(Svc::Close), handlesOpened(f.host)) << c.what;
  }
}

TEST(WriteCommand, EscapeAndEmptyAnswers) {
  SaveFixture f;
  f.load("text|");
  f.escape();
  EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kBack);
  f.answer("");
  EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone);
  EXPECT_TRUE(f.host.dosCalls.empty());
}

}  // namespace
}  // namespace zu::test
