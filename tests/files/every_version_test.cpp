// Saving never loses the last complete version, whatever stands at the name
// and whatever goes wrong: after every save, failed or not, the file, its
// .BAK or the place the message names holds the former complete version,
// and every name the file is reached through shows the same bytes. Root
// ignores permission bits, so a directory the user cannot write is made at
// the host layer; a bind mount is real where it can be made, else made
// there too.
#include <gtest/gtest.h>
#include <signal.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "files/load.h"
#include "files/save.h"
#include "state/editor.h"

namespace zu::test {
namespace {

namespace fs = std::filesystem;
using Svc = ScriptedHost::DosService;

const std::string kFormer(7000, 'o');
const std::string kText(12300, 'n');
const std::string kLongName = std::string(251, 'x') + ".txt";  // 255 bytes

// A file-size limit of 8 KB (as ulimit -f 8) while it lives; the signal
// the kernel sends past it is ignored, as the terminal host ignores it.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = 8192;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldSignal_ = SIG_DFL;
};

// A file bind-mounted over another, unmounted again at the end.
struct BindMount {
  std::string at;
  ~BindMount() {
    if (!at.empty()) ::umount2(at.c_str(), MNT_DETACH);
  }
};

struct Place {
  FilesFixture f;
  TempDir home;  // HOME, with the state directory in it
  BindMount mount;
  Place() {
    f.host.env.push_back("HOME=" + home.path());
    f.host.stateHome = home / "state";
  }
};

enum class Fault { None, FullDisc, FileSizeLimit };
const char* const kFaultNames[] = {"no fault", "a full disc", "a file-size limit"};

// Where the former version goes.
enum class Kept { Backup, StateDirectory };

struct Standing {
  const char* what;
  const char* name;                // the text's name
  std::vector<std::string> names;  // every name its bytes are seen through
  const char* backup;              // the .BAK, when the former version goes there
  bool inPlace;                    // rewritten in place: a failure leaves it incomplete
  std::function<void(Place&)> make;
  const char* keys = "";           // answers before each save
  // What must still hold of the file after each save.
  std::function<void(Place&, const std::string&)> keeps = [](Place&, const std::string&) {};
};

const std::string kAcl = [] {
  // setfacl -m u:nobody:rw- as the kernel stores it.
  std::string acl;
  auto put = [&acl](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  const uint32_t none = 0xFFFFFFFFu;
  const uint32_t entries[][3] = {{1, 6, none}, {2, 6, 65534}, {4, 4, none}, {0x10, 6, none}, {0x20, 4, none}};
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}();

std::string attribute(const std::string& name, const char* key) {
  char value[256];
  ssize_t n = ::getxattr(name.c_str(), key, value, sizeof value);
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<size_t>(n));
}

const Standing kStandings[] = {
    {"a hard link", "f.txt", {"f.txt", "g.txt"}, "f.BAK", true,
     [](Place& p) {
       p.f.dir.write("f.txt", kFormer);
       fs::create_hard_link(p.f.dir / "f.txt", p.f.dir / "g.txt");
     },
     "",
     [](Place& p, const std::string& at) { EXPECT_EQ(fs::hard_link_count(p.f.dir / "f.txt"), 2u) << at; }},
    {"another owner", "f.txt", {"f.txt"}, "f.BAK", true,
     [](Place& p) {
       p.f.dir.write("f.txt", kFormer);
       ASSERT_EQ(::chown((p.f.dir / "f.txt").c_str(), 4321, 4321), 0);
     },
     "",
     [](Place& p, const std::string& at) {
       struct stat st{};
       ::stat((p.f.dir / "f.txt").c_str(), &st);
       EXPECT_EQ(st.st_uid, 4321u) << at;
       EXPECT_EQ(st.st_gid, 4321u) << at;
     }},
    {"an ACL and an attribute", "f.txt", {"f.txt"}, "f.BAK", false,
     [](Place& p) {
       p.f.dir.write("f.txt", kFormer);
       const std::string name = p.f.dir / "f.txt";
       ASSERT_EQ(::setxattr(name.c_str(), "user.zu", "kept", 4, 0), 0);
       ASSERT_EQ(::setxattr(name.c_str(), "system.posix_acl_access", kAcl.data(), kAcl.size(), 0), 0);
     },
     "",
     [](Place& p, const std::string& at) {
       EXPECT_EQ(attribute(p.f.dir / "f.txt", "user.zu"), "kept") << at;
       EXPECT_EQ(attribute(p.f.dir / "f.txt", "system.posix_acl_access"), kAcl) << at;
     }},
    // The host says so when a new file cannot have the group or an attribute.
    {"an attribute a new file cannot have", "f.txt", {"f.txt"}, "f.BAK", true,
     [](Place& p) {
       p.f.dir.write("f.txt", kFormer);
       for (int i = 0; i < 3; ++i) p.f.host.failDosCall(Svc::CreateBeside, kDosAccessDenied, false, 1, "f.txt");
     }},
    {"a read-only file", "f.txt", {"f.txt"}, "f.BAK", false,
     [](Place& p) {
       p.f.dir.write("f.txt", kFormer);
       p.f.dir.setPermissions("f.txt", fs::perms::owner_read | fs::perms::group_read);
     },
     "y",
     [](Place& p, const std::string& at) {
       EXPECT_EQ(p.f.dir.permissions("f.txt"), fs::perms::owner_read | fs::perms::group_read) << at;
     }},
    {"a read-only directory", "ro/f.txt", {"ro/f.txt"}, nullptr, true,
     [](Place& p) {
       fs::create_directory(p.f.dir / "ro");
       p.f.dir.write("ro/f.txt", kFormer);
       p.f.host.readOnlyDirectories = {"ro"};
     }},
    // Written completely beside it first: a failure changes nothing.
    {"a bind mount", "f.txt", {"f.txt", "src.txt"}, "f.BAK", false,
     [](Place& p) {
       p.f.dir.write("src.txt", kFormer);
       p.f.dir.write("f.txt", "");
       const std::string at = p.f.dir / "f.txt";
       if (::mount((p.f.dir / "src.txt").c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0) {
         p.mount.at = at;
       } else {  // made at the host layer: one file seen through both names
         fs::remove(at);
         fs::create_hard_link(p.f.dir / "src.txt", at);
         p.f.host.mountedFiles = {"f.txt"};
       }
     }},
    {"a chain of links", "link.txt", {"link.txt", "d/hop", "d/real/f.txt"}, "d/real/f.BAK", false,
     [](Place& p) {
       fs::create_directories(p.f.dir / "d/real");
       p.f.dir.write("d/real/f.txt", kFormer);
       fs::create_symlink("d/hop", p.f.dir / "link.txt");
       fs::create_symlink("real/f.txt", p.f.dir / "d/hop");
     }},
    {"a long name through a short link", "s.txt", {"s.txt", "long/" + kLongName}, "", false,
     [](Place& p) {
       fs::create_directory(p.f.dir / "long");
       p.f.dir.write("long/" + kLongName, kFormer);
       fs::create_symlink("long/" + kLongName, p.f.dir / "s.txt");
     }},
};

const std::string kLongBackup = "long/" + std::string(251, 'x') + ".BAK";

// The one file in the state directory, as a message names it.
std::string keptName(Place& p, std::string& full) {
  std::error_code ec;
  std::string found;
  for (const auto& e : fs::directory_iterator(p.home / "state", ec)) {
    EXPECT_TRUE(found.empty()) << "more than one file in the state directory";
    found = e.path().filename().string();
  }
  full = p.home / "state/" + found;
  return "~/state/" + found;
}

// Files a save made for itself and left behind.
std::string leftovers(const TempDir& dir) {
  std::string left;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    const std::string n = e.path().filename().string();
    if (n.find(".zu-") != std::string::npos) left += n + " ";
  }
  return left;
}

TEST(EveryVersion, WhatStandsAtTheNameCrossedWithTheFault) {
  for (const Standing& s : kStandings) {
    for (Fault fault : {Fault::None, Fault::FullDisc, Fault::FileSizeLimit}) {
      const std::string ctx = std::string(s.what) + ", " + kFaultNames[static_cast<int>(fault)];
      Place p;
      s.make(p);
      FilesFixture& f = p.f;
      const std::string backup = s.backup == nullptr ? "" : *s.backup != 0 ? s.backup : kLongBackup;
      f.load(kText + "|");
      f.setName(s.name);
      f.ed.active.modified = true;
      if (fault == Fault::FullDisc) f.host.discSpace = 9000;  // room for a copy of the former version only
      std::string completeBefore = kFormer;
      for (int attempt = 1; attempt <= 2; ++attempt) {
        const std::string at = ctx + ", save " + std::to_string(attempt);
        if (fault == Fault::None && attempt == 2) f.load("second|");
        f.ed.active.modified = true;
        f.host.type(s.keys);
        CommandResult result;
        {
          std::optional<FileSizeLimit> limit;
          if (fault == Fault::FileSizeLimit) limit.emplace();
          result = saveFile(f.ed, SaveMode::Update);
        }
        const std::string now = f.dir.read(s.names[0]);
        for (const std::string& n : s.names) EXPECT_EQ(f.dir.read(n), now) << at << ": " << n;
        std::string kept = backup.empty() ? "" : f.dir / backup;
        const std::string shown = backup.empty() ? keptName(p, kept) : "";
        std::ifstream in(kept, std::ios::binary);
        const std::string keptBytes{std::istreambuf_iterator<char>(in), {}};
        if (fault == Fault::None) {
          EXPECT_EQ(result, kDone) << at;
          EXPECT_EQ(now, attempt == 1 ? kText : "second") << at;
          EXPECT_EQ(keptBytes, completeBefore) << at;
          EXPECT_EQ(f.message(), backup.empty() ? "Former version kept in " + shown + "." : "") << at;
          EXPECT_FALSE(f.ed.active.modified) << at;
          completeBefore = kText;
        } else {
          const std::string why = fault == Fault::FullDisc ? "Out of disc space." : "Error writing to file.";
          EXPECT_EQ(result, kDone | kFailed) << at;
          EXPECT_TRUE(f.ed.active.modified) << at;
          if (!s.inPlace) {
            EXPECT_EQ(f.message(), why) << at;
            EXPECT_EQ(now, kFormer) << at;
            EXPECT_FALSE(fs::exists(kept)) << at;
          } else {
            EXPECT_EQ(f.message(), backup.empty() ? "File incomplete; former version in " + shown + "."
                                                  : why + " File incomplete; former version in .BAK.")
                << at;
            EXPECT_NE(now, kFormer) << at;
            EXPECT_EQ(keptBytes, kFormer) << at;
          }
        }
        EXPECT_EQ(leftovers(f.dir), "") << at;
        s.keeps(p, at);
      }
      if (fault == Fault::None) continue;
      // Without the fault the text is saved, and the former version stays
      // where the failures said.
      f.host.discSpace = -1;
      f.host.type(s.keys);
      EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone) << ctx;
      for (const std::string& n : s.names) EXPECT_EQ(f.dir.read(n), kText) << ctx << ": " << n;
      std::string kept = backup.empty() ? "" : f.dir / backup;
      if (backup.empty()) keptName(p, kept);
      std::ifstream in(kept, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kFormer) << ctx;
      s.keeps(p, ctx);
    }
  }
}

// A hard-linked file on a disc without room even for the copy of its former
// version: nothing changes, not even the older backup, and Write says what
// went wrong.
TEST(EveryVersion, NoRoomForTheCopyChangesNothing) {
  FilesFixture f;
  f.dir.write("f.txt", kFormer);
  f.dir.write("f.BAK", "older");
  fs::create_hard_link(f.dir / "f.txt", f.dir / "g.txt");
  f.load(kText + "|");
  f.setName("f.txt");
  f.ed.active.modified = true;
  f.host.discSpace = 100;
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone | kFailed);
  EXPECT_EQ(f.message(), "Out of disc space.");
  EXPECT_EQ(f.dir.read("f.BAK"), "older");
  EXPECT_EQ(f.dir.read("g.txt"), kFormer);
  f.answer("g.txt");
  EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kBack | kFailed);
  EXPECT_EQ(f.message(), "Out of disc space.");
  EXPECT_EQ(f.dir.read("f.txt"), kFormer);
  EXPECT_EQ(f.dir.listing(), "f.BAK f.txt g.txt");
}

// Write over a file that cannot be renamed over, or whose directory takes
// no new file, rewrites it in place; a failure puts the former bytes back.
TEST(EveryVersion, WriteOverAFileThatCannotBeReplaced) {
  for (bool directory : {false, true}) {
    Place p;
    FilesFixture& f = p.f;
    fs::create_directory(f.dir / "ro");
    f.dir.write("ro/w.txt", kFormer);
    if (directory) {
      f.host.readOnlyDirectories = {"ro"};
    } else {
      f.host.mountedFiles = {"ro/w.txt"};
    }
    f.load("written|");
    f.answer("ro/w.txt");
    EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone) << directory;
    EXPECT_EQ(f.dir.read("ro/w.txt"), "written") << directory;
    f.load(kText + "|");
    f.answer("ro/w.txt");
    {
      FileSizeLimit limit;
      EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone | kFailed) << directory;
    }
    EXPECT_EQ(f.message(), "Error writing to file.") << directory;
    EXPECT_EQ(f.dir.read("ro/w.txt"), "written") << directory;
    EXPECT_EQ(f.dir.listing(), "ro") << directory;
    EXPECT_EQ(leftovers(f.dir), "") << directory;
    EXPECT_EQ(leftovers(p.home), "") << directory;
  }
}

// A Write over the text's own file that could neither finish nor put the
// former bytes back leaves them in its copy and says so; the next Update
// asks nothing (the file is as that Write left it) and never copies the
// incomplete file over them.
TEST(EveryVersion, AWriteThatLeftTheFileIncomplete) {
  FilesFixture f;
  f.dir.write("f.txt", kFormer);
  fs::create_hard_link(f.dir / "f.txt", f.dir / "g.txt");
  f.dir.write("more.txt", kText);
  f.answer("f.txt");
  ASSERT_EQ(loadFile(f.ed, LoadMode::Edit), kDone);
  f.answer("more.txt");
  ASSERT_EQ(loadFile(f.ed, LoadMode::Merge), kDone);
  f.host.failDosCall(Svc::Copy, 29, false, 1, ".zu-copy");
  f.host.failDosCall(Svc::Rename, 29, false, 1, ".zu-copy");
  f.answer("f.txt");
  {
    FileSizeLimit limit;
    EXPECT_EQ(writeCommand(f.ed, WriteMode::WholeText), kDone | kFailed);
  }
  EXPECT_EQ(f.message(), "File incomplete; former version in f.txt.zu-copy.");
  EXPECT_EQ(f.dir.read("f.txt.zu-copy"), kFormer);
  EXPECT_EQ(f.dir.read("f.txt").size(), 8192u);
  EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
  EXPECT_EQ(f.message(), "Former version kept in f.txt.zu-copy.");
  EXPECT_EQ(f.dir.read("g.txt"), kText + kFormer);
  EXPECT_EQ(f.dir.read("f.txt.zu-copy"), kFormer);
  EXPECT_EQ(f.dir.listing(), "f.txt f.txt.zu-copy g.txt more.txt");
}

// Runs the save as the user 4321 (group 4321, no other group) in a child
// process, where permission bits hold; its result, and its message through
// a pipe. False when no other user can be taken here.
bool saveAsAnotherUser(FilesFixture& f, CommandResult& result, std::string& message) {
  if (::geteuid() != 0) return false;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(4321) != 0 || ::setuid(4321) != 0) ::_exit(100);
    const CommandResult r = saveFile(f.ed, SaveMode::Update);
    const std::string m = f.message();
    (void)!::write(pipeEnds[1], m.data(), m.size());
    ::_exit(r);
  }
  ::close(pipeEnds[1]);
  char buffer[200];
  message.clear();
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) return false;
  result = static_cast<CommandResult>(WEXITSTATUS(status));
  return true;
}

struct stat statOf(const std::string& name) {
  struct stat st{};
  ::stat(name.c_str(), &st);
  return st;
}

// The cases that need permission bits, run as another user: a file of
// another owner, one of a group the user is not in, one in a directory the
// user cannot write, and a read-only file of the user's own.
TEST(EveryVersion, AsAnotherUser) {
  struct Case {
    const char* what;
    const char* name;
    uid_t owner;
    gid_t group;
    fs::perms mode;
    const char* keys;
    const char* backup;  // nullptr: the state directory
  };
  const auto rw = fs::perms::owner_read | fs::perms::owner_write;
  const auto anyone = fs::perms::all;
  const Case cases[] = {
      {"another owner", "f.txt", 0, 0, anyone, "", "f.BAK"},
      {"a group the user is not in", "f.txt", 4321, 0, rw | fs::perms::group_read | fs::perms::group_write, "",
       "f.BAK"},
      {"a directory the user cannot write", "ro/f.txt", 4321, 4321, rw, "", nullptr},
      {"a read-only file", "f.txt", 4321, 4321, fs::perms::owner_read, "y", "f.BAK"},
  };
  for (const Case& c : cases) {
    Place p;
    FilesFixture& f = p.f;
    fs::permissions(f.dir.path(), anyone);
    fs::permissions(p.home.path(), anyone);
    fs::create_directory(f.dir / "ro");
    fs::permissions(f.dir / "ro", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    f.dir.write(c.name, kFormer);
    ASSERT_EQ(::chown((f.dir / c.name).c_str(), c.owner, c.group), 0);
    fs::permissions(f.dir / c.name, c.mode);
    f.load(kText + "|");
    f.setName(c.name);
    f.ed.active.modified = true;
    f.host.type(c.keys);
    CommandResult result{};
    std::string message;
    if (!saveAsAnotherUser(f, result, message)) GTEST_SKIP() << "no other user can be taken here";
    EXPECT_EQ(result, kDone) << c.what;
    EXPECT_EQ(f.dir.read(c.name), kText) << c.what;
    const struct stat st = statOf(f.dir / c.name);
    EXPECT_EQ(st.st_uid, c.owner) << c.what;
    EXPECT_EQ(st.st_gid, c.group) << c.what;
    EXPECT_EQ(fs::status(f.dir / c.name).permissions(), c.mode) << c.what;
    std::string kept;
    if (c.backup != nullptr) {
      kept = f.dir / c.backup;
      EXPECT_EQ(message, "") << c.what;
    } else {
      const std::string shown = keptName(p, kept);
      EXPECT_EQ(message, "Former version kept in " + shown + ".") << c.what;
      EXPECT_EQ(fs::status(p.home / "state").permissions(), fs::perms::owner_all) << c.what;
    }
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kFormer) << c.what;
    // A backup the user made can be replaced by the user's next save.
    EXPECT_EQ(statOf(kept).st_uid, 4321u) << c.what;
    EXPECT_TRUE((statOf(kept).st_mode & S_IWUSR) != 0) << c.what;
    EXPECT_EQ(leftovers(f.dir), "") << c.what;
  }
}

}  // namespace
}  // namespace zu::test
