// Saves that never lose a version, on real files: full discs (a small tmpfs
// filled for real where it can be mounted, the scripted host's full disc
// otherwise), chains of symbolic links, hard links and other owners, and
// names that are directories, pipes, devices or sockets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "files/emergency.h"
#include "files/files_fixture.h"
#include "files/small_file_system.h"
#include "files/load.h"
#include "files/save.h"
#include "menu/menu.h"
#include "state/editor.h"

namespace zu::test {
namespace {

namespace fs = std::filesystem;
using Svc = ScriptedHost::DosService;

// A file buffer whose text does not fit on a full disc, in one of two
// kinds of full disc: the scripted host's, or a real small file system.
struct FullDiscFixture : FilesFixture {
  std::unique_ptr<SmallFileSystem> small;
  const TempDir* files = &dir;  // where the texts are

  // False (and the test skips) when the real file system cannot be mounted.
  bool fill(bool real) {
    if (!real) {
      host.discSpace = 2000;
      return true;
    }
    small = std::make_unique<SmallFileSystem>();
    if (!small->mounted()) return false;
    files = &small->dir();
    host.directory = files->path();
    return true;
  }
  void edited(const std::string& name, const std::string& former) {
    files->write(name, former);
    load(std::string(200000, 'n') + "|");
    setName(name);
    ed.active.modified = true;
  }
};

const char* const kDiscKinds[] = {"the scripted host's full disc", "a real full tmpfs"};

TEST(SafeSave, TwoFailedUpdatesInARowOnAFullDiscKeepTheFileAndItsBackup) {
  for (bool real : {false, true}) {
    const char* kind = kDiscKinds[real ? 1 : 0];
    FullDiscFixture f;
    if (!f.fill(real)) {
      std::cout << "[ SKIPPED  ] " << kind << ": tmpfs cannot be mounted here\n";
      continue;
    }
    f.edited("p.txt", "former");
    f.files->write("p.BAK", "older");
    for (int attempt = 1; attempt <= 2; ++attempt) {
      EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed) << kind << attempt;
      EXPECT_EQ(f.message(), "Out of disc space.") << kind << attempt;
      EXPECT_EQ(f.files->read("p.txt"), "former") << kind << attempt;
      EXPECT_EQ(f.files->read("p.BAK"), "older") << kind << attempt;
      EXPECT_EQ(f.files->listing(), "p.BAK p.txt") << kind << attempt;
      EXPECT_TRUE(f.ed.active.modified) << kind << attempt;
    }
    // A text that fits is saved as designed.
    f.host.discSpace = -1;
    f.load("short|");
    f.ed.active.modified = true;
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone) << kind;
    EXPECT_EQ(f.files->read("p.txt"), "short") << kind;  // a text put there unloaded: Unix, no end mark
    EXPECT_EQ(f.files->read("p.BAK"), "former") << kind;
  }
}

TEST(SafeSave, AFailedWriteLeavesTheExistingFileUntouched) {
  for (bool real : {false, true}) {
    const char* kind = kDiscKinds[real ? 1 : 0];
    FullDiscFixture f;
    if (!f.fill(real)) {
      std::cout << "[ SKIPPED  ] " << kind << ": tmpfs cannot be mounted here\n";
      continue;
    }
    f.edited("own.txt", "own");
    f.files->write("copy.txt", "copy");
    for (const char* target : {"copy.txt", "new.txt"}) {
      f.answer(target);
      EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone | kFailed) << kind << target;
      EXPECT_EQ(f.message(), "Out of disc space.") << kind << target;
      EXPECT_EQ(f.files->listing(), "copy.txt own.txt") << kind << target;
      EXPECT_EQ(f.files->read("copy.txt"), "copy") << kind << target;
    }
  }
}

// The emergency save on a full disc removes the partial file and goes on to
// the next place; the report says where the text went.
TEST(SafeSave, TheEmergencySaveOnAFullDiscFallsBackToTheNextPlace) {
  for (bool real : {false, true}) {
    const char* kind = kDiscKinds[real ? 1 : 0];
    FullDiscFixture f;
    TempDir spare, home;
    installEmergencySave(f.ed);
    if (!f.fill(real)) {
      std::cout << "[ SKIPPED  ] " << kind << ": tmpfs cannot be mounted here\n";
      continue;
    }
    if (!real) {
      fs::create_directory(f.dir / "full");
      f.host.discFullWhere = "full/";
    }
    const std::string name = real ? "x.txt" : "full/x.txt";
    f.edited(name, "on disc");
    // The current directory takes no new file; the home directory does.
    f.host.spareDirs = {spare.path(), home.path()};
    f.host.failDosCall(Svc::CreateNew, kDosAccessDenied, false, 1, spare.path());
    f.host.hangUp();
    EXPECT_EQ(f.files->read(name), "on disc") << kind;
    EXPECT_FALSE(f.files->exists(name + ".save")) << kind;
    EXPECT_EQ(spare.listing(), "") << kind;
    EXPECT_EQ(home.read("x.txt.save"), std::string(200000, 'n')) << kind;
    EXPECT_EQ(f.host.terminationReport, "The text of " + name + " was saved in " + home.path() + "/x.txt.save\n")
        << kind;
  }
}

TEST(SafeSave, TheEmergencySaveReportsEachText) {
  FilesFixture f;
  installEmergencySave(f.ed);
  f.load("typed|");
  f.ed.active.modified = true;
  f.host.hangUp();
  EXPECT_EQ(f.host.terminationReport, "The un-named text was saved in zu.4242.save\n");
  // Nowhere to go: it says so.
  f.host.failDosCall(Svc::CreateNew, kDosAccessDenied);
  f.setName("a.txt");
  f.host.failDosCall(Svc::CreateNew, kDosAccessDenied);
  f.host.hangUp();
  EXPECT_EQ(f.host.terminationReport, "The text of a.txt could not be saved.\n");
}

// Every .BAK step works beside the file a chain of links ends at, and the
// backup is named after that file; the links stay links.
TEST(SafeSave, AChainOfLinksIsSavedBesideItsTarget) {
  FilesFixture f;
  fs::create_directories(f.dir / "deep/real");
  f.dir.write("deep/real/notes.txt", "former");
  fs::create_symlink("deep/hop", f.dir / "link.c");
  fs::create_symlink("real/notes.txt", f.dir / "deep/hop");
  f.dir.write("link.BAK", "not ours");
  f.load("new|");
  f.setName("link.c");
  f.ed.active.modified = true;

  // A read-only backup beside the target stops the save before anything
  // changes.
  f.dir.write("deep/real/notes.BAK", "old backup");
  f.dir.setPermissions("deep/real/notes.BAK", fs::perms::owner_read);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed);
  EXPECT_EQ(f.message(), "Can't delete old .BAK file.");
  EXPECT_EQ(f.dir.read("deep/real/notes.txt"), "former");
  EXPECT_EQ(f.dir.read("deep/real/notes.BAK"), "old backup");
  EXPECT_EQ(f.dir.listing(), "deep link.BAK link.c");

  f.dir.setPermissions("deep/real/notes.BAK", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.dir.read("deep/real/notes.txt"), "new");
  EXPECT_EQ(f.dir.read("deep/real/notes.BAK"), "former");
  EXPECT_TRUE(fs::is_symlink(f.dir / "link.c"));
  EXPECT_TRUE(fs::is_symlink(f.dir / "deep/hop"));
  EXPECT_EQ(f.dir.read("link.BAK"), "not ours");
  EXPECT_EQ(f.dir.listing(), "deep link.BAK link.c");
}

// A file with another hard link, or another owner, stays the same file: its
// backup is a copy and the file is rewritten in place.
TEST(SafeSave, HardLinksAndOtherOwnersKeepTheFile) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> share;
  };
  const Case cases[] = {
      {"two hard links", [](const TempDir& d) { fs::create_hard_link(d / "a.txt", d / "b.txt"); }},
      {"another owner", [](const TempDir& d) { ASSERT_EQ(::chown((d / "a.txt").c_str(), 4321, 4321), 0); }},
  };
  for (const Case& c : cases) {
    FilesFixture f;
    f.dir.write("a.txt", "former");
    f.dir.setPermissions("a.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    c.share(f.dir);
    struct stat before{};
    ::stat((f.dir / "a.txt").c_str(), &before);
    f.load("new|");
    f.setName("a.txt");
    f.ed.active.modified = true;
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone) << c.what;
    struct stat after{};
    ::stat((f.dir / "a.txt").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
    EXPECT_EQ(after.st_nlink, before.st_nlink) << c.what;
    EXPECT_EQ(f.dir.read("a.txt"), "new") << c.what;
    EXPECT_EQ(f.dir.read("a.BAK"), "former") << c.what;
    EXPECT_EQ(f.dir.permissions("a.BAK"), f.dir.permissions("a.txt")) << c.what;
    if (after.st_nlink > 1) {
      EXPECT_EQ(f.dir.read("b.txt"), "new") << c.what;
    }

    // Write to it keeps it too.
    f.answer("a.txt");
    EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone) << c.what;
    ::stat((f.dir / "a.txt").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
  }
}

// A rewrite in place that fails leaves the complete former version in the
// backup, and says that the file is incomplete; a failed Write puts the
// former text back.
TEST(SafeSave, AFailedRewriteInPlace) {
  for (bool real : {false, true}) {
    const char* kind = kDiscKinds[real ? 1 : 0];
    FullDiscFixture f;
    if (!f.fill(real)) {
      std::cout << "[ SKIPPED  ] " << kind << ": tmpfs cannot be mounted here\n";
      continue;
    }
    f.edited("a.txt", "former");
    fs::create_hard_link(*f.files / "a.txt", *f.files / "b.txt");
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed) << kind;
    EXPECT_EQ(f.message(), "Out of disc space. File incomplete; former version in .BAK.") << kind;
    EXPECT_TRUE(f.ed.status.messagePending) << kind;
    EXPECT_TRUE(f.ed.active.modified) << kind;
    EXPECT_EQ(f.files->read("a.BAK"), "former") << kind;

    f.files->write("a.txt", "former");
    fs::remove(*f.files / "a.BAK");
    if (!real) f.host.discSpace = 2000;
    f.answer("a.txt");
    f.host.type("y");  // the text's own file, changed since the failed save
    EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone | kFailed) << kind;
    EXPECT_EQ(f.message(), "Out of disc space.") << kind;
    EXPECT_EQ(f.files->read("a.txt"), "former") << kind;
    EXPECT_EQ(f.files->read("b.txt"), "former") << kind;  // still the same file
    EXPECT_EQ(f.files->listing(), "a.txt b.txt") << kind;
  }
}

// What a name that is no regular file can be, made in a directory.
struct Kind {
  const char* what;
  std::function<bool(const std::string&)> make;  // false: cannot be made here
  bool idleWriter = false;  // a pipe held open by a writer that never writes
};
const Kind kKinds[] = {
    {"a directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
    {"a named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
    {"a named pipe with an idle writer", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, true},
    {"a device node", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    {"a socket",
     [](const std::string& p) {
       int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un a{};
       a.sun_family = AF_UNIX;
       if (p.size() >= sizeof a.sun_path) return false;
       p.copy(a.sun_path, p.size());
       bool made = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
       ::close(s);
       return made;
     }},
};

mode_t typeOf(const std::string& p) {
  struct stat st{};
  ::lstat(p.c_str(), &st);
  return st.st_mode & S_IFMT;
}

// Every command refuses such a name with its own open or create message,
// at once, and nothing on disc changes. A pipe nobody writes to, or with a
// writer that never writes, cannot hold any of them up.
TEST(SafeSave, NamesThatAreNoRegularFilesAreRefusedByEveryCommand) {
  struct Command {
    const char* what;
    std::function<int(FilesFixture&)> run;
    const char* message;
    int result;
  };
  const Command commands[] = {
      {"Edit", [](FilesFixture& f) { f.answer("odd"); return loadFile(f.ed, LoadMode::Edit); }, "Unable to open or create file.",
       kBack | kFailed},
      {"Merge", [](FilesFixture& f) { f.answer("odd"); return loadFile(f.ed, LoadMode::Merge); }, "Unable to open file.",
       kBack | kFailed},
      {"start-up load", [](FilesFixture& f) { f.setName("odd"); return loadFile(f.ed, LoadMode::Startup); },
       "Unable to open or create file.", kBack | kFailed},
      {"Update", [](FilesFixture& f) { f.setName("odd"); return saveFile(f.ed, SaveMode::Update); }, "Error writing to file.",
       kDone | kFailed},
      {"Save+exit", [](FilesFixture& f) { f.setName("odd"); return saveFile(f.ed, SaveMode::SaveAndExit); }, "Error writing to file.",
       kDone | kFailed},
      {"Save as", [](FilesFixture& f) { f.answer("odd"); return saveFile(f.ed, SaveMode::Update); }, "Error writing to file.",
       kDone | kFailed},
      {"Write", [](FilesFixture& f) { f.answer("odd"); return writeCommand(f.ed, WriteMode::WholeText); }, "Error creating file.",
       kBack | kFailed},
      {"Block Write", [](FilesFixture& f) { f.answer("odd"); return writeCommand(f.ed, WriteMode::Block); },
       "Error creating file.", kBack | kFailed},
  };
  for (const Kind& k : kKinds) {
    for (const Command& c : commands) {
      FilesFixture f;
      if (!k.make(f.dir / "odd")) {
        std::cout << "[ SKIPPED  ] " << k.what << " cannot be made here\n";
        break;
      }
      f.dir.write("odd.BAK", "backup");
      const mode_t type = typeOf(f.dir / "odd");
      int writer = k.idleWriter ? ::open((f.dir / "odd").c_str(), O_RDWR | O_NONBLOCK) : -1;
      f.load("a^b|c");
      f.ed.active.modified = true;
      EXPECT_EQ(c.run(f), c.result) << k.what << ", " << c.what;
      EXPECT_EQ(f.message(), c.message) << k.what << ", " << c.what;
      EXPECT_EQ(f.dir.listing(), "odd odd.BAK") << k.what << ", " << c.what;
      EXPECT_EQ(typeOf(f.dir / "odd"), type) << k.what << ", " << c.what;
      EXPECT_EQ(f.dir.read("odd.BAK"), "backup") << k.what << ", " << c.what;
      EXPECT_TRUE(f.ed.active.modified) << k.what << ", " << c.what;
      if (writer >= 0) ::close(writer);
    }
  }
}

// A .BAK name that is no file is not deleted or replaced either.
TEST(SafeSave, ABackupNameThatIsNoFileStopsTheSave) {
  for (const Kind& k : kKinds) {
    FilesFixture f;
    f.dir.write("p.txt", "former");
    if (!k.make(f.dir / "p.BAK")) continue;
    const mode_t type = typeOf(f.dir / "p.BAK");
    f.load("new|");
    f.setName("p.txt");
    f.ed.active.modified = true;
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed) << k.what;
    EXPECT_EQ(f.message(), "Can't delete old .BAK file.") << k.what;
    EXPECT_EQ(f.dir.read("p.txt"), "former") << k.what;
    EXPECT_EQ(typeOf(f.dir / "p.BAK"), type) << k.what;
    EXPECT_EQ(f.dir.listing(), "p.BAK p.txt") << k.what;
  }
}

// A read-only file is saved once the user said Yes: its backup keeps the
// former version (and may be deleted by the next save), the new file gets
// its permission bits.
TEST(SafeSave, AReadOnlyFileIsSavedWithItsBits) {
  FilesFixture f;
  f.dir.write("ro.txt", "former");
  f.dir.setPermissions("ro.txt", fs::perms::owner_read | fs::perms::group_read);
  f.load("new|");
  f.setName("ro.txt");
  f.ed.active.modified = true;
  f.host.type("y");
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.dir.read("ro.txt"), "new");
  EXPECT_EQ(f.dir.permissions("ro.txt"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(f.dir.read("ro.BAK"), "former");
  EXPECT_EQ(f.dir.permissions("ro.BAK"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A failure removes the new read-only file again.
  f.ed.active.modified = true;
  f.host.type("Y");
  f.host.failDosCall(Svc::Write, 29);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed);
  EXPECT_EQ(f.dir.listing(), "ro.BAK ro.txt");
}

}  // namespace
}  // namespace zu::test
