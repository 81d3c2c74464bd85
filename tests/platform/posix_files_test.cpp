// The POSIX file services: DOS error codes, DOS behaviours (create truncates,
// a full disc is a short write, read-only files resist deletion, a re-created
// file keeps the moved file's permission bits) and saving through links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include "files/small_file_system.h"
#include "files/temp_dir.h"
#include "platform/posix_files.h"
#include "platform/posix_process.h"

namespace zu::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(PosixFiles& files, const std::string& name) {
  DosResult h = files.open(name.c_str(), 0);
  if (h.value < 0) return "<cannot open>";
  std::string out;
  uint8_t buffer[100];
  for (DosResult r; (r = files.read(h.value, buffer, sizeof buffer)).value > 0;) {
    out.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(r.value));
  }
  files.close(h.value);
  return out;
}

void writeAll(PosixFiles& files, const std::string& name, const std::string& text) {
  DosResult h = files.create(name.c_str(), 0);
  ASSERT_GE(h.value, 0);
  EXPECT_EQ(files.write(h.value, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())).value,
            static_cast<int32_t>(text.size()));
  EXPECT_EQ(files.close(h.value).value, 0);
}

TEST(PosixFiles, FailuresCarryDosErrorCodes) {
  TempDir dir;
  PosixFiles files;
  fs::create_directory(dir / "sub");
  dir.write("there", "x");
  struct Case {
    const char* what;
    DosResult result;
    uint16_t error;
  };
  const Case cases[] = {
      {"open of a missing file", files.open((dir / "missing").c_str(), 0), kDosFileNotFound},
      {"open in a missing directory", files.open((dir / "nodir/x").c_str(), 0), kDosPathNotFound},
      {"open under a plain file", files.open((dir / "there/x").c_str(), 0), kDosPathNotFound},
      {"open of a directory", files.open((dir / "sub").c_str(), 0), kDosAccessDenied},
      {"create in a missing directory", files.create((dir / "nodir/x").c_str(), 0), kDosPathNotFound},
      {"create of a directory", files.create((dir / "sub").c_str(), 0), kDosAccessDenied},
      {"exclusive create of an existing file", files.createNew((dir / "there").c_str()), kDosFileExists},
      {"delete of a missing file", files.remove((dir / "missing").c_str()), kDosFileNotFound},
      {"delete of a directory", files.remove((dir / "sub").c_str()), kDosAccessDenied},
      {"rename of a missing file", files.rename((dir / "missing").c_str(), (dir / "m2").c_str()), kDosFileNotFound},
      {"close of a handle never opened", files.close(12345), kDosInvalidHandle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.value, -1) << c.what;
    EXPECT_EQ(c.result.error, c.error) << c.what;
    EXPECT_FALSE(c.result.deviceFailure) << c.what;
  }
  EXPECT_EQ(dir.read("there"), "x");
}

TEST(PosixFiles, DeviceErrorsAreCriticalErrors) {
  for (int e : {EIO, ENXIO, ENODEV, ENOMEDIUM}) EXPECT_TRUE(PosixFiles::isDeviceFailure(e)) << e;
  for (int e : {ENOENT, EACCES, ENOSPC, EISDIR}) EXPECT_FALSE(PosixFiles::isDeviceFailure(e)) << e;
  for (int e : {EACCES, EPERM, EISDIR, EROFS}) EXPECT_EQ(PosixFiles::dosErrorFor(e), kDosAccessDenied) << e;
  EXPECT_EQ(PosixFiles::dosErrorFor(EMFILE), kDosTooManyOpenFiles);
}

TEST(PosixFiles, CreateTruncatesAnExistingFile) {
  TempDir dir;
  PosixFiles files;
  dir.write("f", "a long former content");
  writeAll(files, dir / "f", "new");
  EXPECT_EQ(dir.read("f"), "new");
}

// Reads are served from blocks read ahead, yet each gives what one read of
// the file itself gives: every byte asked for until the end, in order, then 0.
TEST(PosixFiles, ReadsGiveWholePiecesUpToTheEnd) {
  TempDir dir;
  PosixFiles files;
  std::string text;
  for (int i = 0; text.size() < 200001; ++i) text += std::to_string(i) + ' ';
  text.resize(200001);  // not a multiple of any block or piece
  dir.write("big", text);
  DosResult h = files.open((dir / "big").c_str(), 0);
  ASSERT_GE(h.value, 0);
  std::string got;
  std::vector<int32_t> counts;
  uint8_t piece[2048];
  for (DosResult r; (r = files.read(h.value, piece, sizeof piece)).value > 0;) {
    counts.push_back(r.value);
    got.append(reinterpret_cast<char*>(piece), static_cast<size_t>(r.value));
  }
  EXPECT_EQ(files.read(h.value, piece, sizeof piece).value, 0);
  EXPECT_EQ(files.close(h.value).value, 0);
  EXPECT_EQ(got, text);
  ASSERT_EQ(counts.size(), 98u);  // 97 whole pieces and the last 1,345 bytes
  EXPECT_EQ(counts.back(), 1345);
  for (size_t i = 0; i + 1 < counts.size(); ++i) EXPECT_EQ(counts[i], 2048) << i;
  EXPECT_EQ(files.read(h.value, piece, sizeof piece).error, kDosInvalidHandle);  // closed
}

// On a small file system filled for real (only regular files are written,
// so /dev/full no longer stands in for a full disc).
TEST(PosixFiles, AFullDiscIsAShortWriteWithoutError) {
  SmallFileSystem small("size=16k");
  if (!small.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  PosixFiles files;
  DosResult h = files.create((small.dir() / "f").c_str(), 0);
  ASSERT_GE(h.value, 0);
  const std::vector<uint8_t> bytes(100000);
  DosResult w = files.write(h.value, bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_GT(w.value, 0);
  EXPECT_LT(w.value, 100000);
  EXPECT_EQ(w.error, kDosOk);
  w = files.write(h.value, bytes.data(), 10);
  EXPECT_EQ(w.value, 0);
  EXPECT_EQ(w.error, kDosOk);
  files.close(h.value);
}

TEST(PosixFiles, AReadOnlyFileCannotBeDeleted) {
  TempDir dir;
  PosixFiles files;
  dir.write("ro", "keep");
  dir.setPermissions("ro", fs::perms::owner_read | fs::perms::group_read);
  DosResult r = files.remove((dir / "ro").c_str());
  EXPECT_EQ(r.value, -1);
  EXPECT_EQ(r.error, kDosAccessDenied);
  EXPECT_EQ(dir.read("ro"), "keep");  // also when the tests run as root
  dir.write("rw", "go");
  EXPECT_EQ(files.remove((dir / "rw").c_str()).value, 0);
  EXPECT_FALSE(dir.exists("rw"));
}

TEST(PosixFiles, ACreateAfterTheRenameKeepsTheMovedFilesPermissions) {
  TempDir dir;
  PosixFiles files;
  dir.write("run.sh", "#!/bin/sh\n");
  dir.setPermissions("run.sh", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_EQ(files.rename((dir / "run.sh").c_str(), (dir / "run.BAK").c_str()).value, 0);
  writeAll(files, dir / "run.sh", "#!/bin/sh\necho\n");
  EXPECT_EQ(dir.permissions("run.sh"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // Only the create right after the rename, and only of that name.
  writeAll(files, dir / "other", "x");
  EXPECT_EQ(dir.permissions("other") & fs::perms::owner_exec, fs::perms::none);
  ASSERT_EQ(files.rename((dir / "run.sh").c_str(), (dir / "run.BAK").c_str()).value, 0);
  writeAll(files, dir / "elsewhere", "x");
  writeAll(files, dir / "run.sh", "x");
  EXPECT_EQ(dir.permissions("run.sh") & fs::perms::owner_exec, fs::perms::none);
}

TEST(PosixFiles, ExclusiveCreateNeverReplacesAFile) {
  TempDir dir;
  PosixFiles files;
  DosResult h = files.createNew((dir / "new").c_str());
  ASSERT_GE(h.value, 0);
  files.close(h.value);
  EXPECT_TRUE(dir.exists("new"));
  dir.write("old", "precious");
  EXPECT_EQ(files.createNew((dir / "old").c_str()).error, kDosFileExists);
  EXPECT_EQ(dir.read("old"), "precious");
}

// The save sequence on a name that is a link: the real file is moved aside in
// its own directory and re-created in its place; the link stays a link.
TEST(PosixFiles, RenameAndCreateWorkThroughALink) {
  TempDir dir;
  PosixFiles files;
  fs::create_directory(dir / "real");
  dir.write("real/notes.txt", "old text");
  dir.setPermissions("real/notes.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  fs::create_symlink("real/notes.txt", dir / "link.txt");

  ASSERT_EQ(files.rename((dir / "link.txt").c_str(), (dir / "link.BAK").c_str()).value, 0);
  writeAll(files, dir / "link.txt", "new text");

  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(fs::read_symlink(dir / "link.txt"), "real/notes.txt");
  EXPECT_EQ(dir.read("real/notes.txt"), "new text");
  EXPECT_EQ(dir.read("real/link.BAK"), "old text");
  EXPECT_FALSE(dir.exists("link.BAK"));
  EXPECT_EQ(dir.permissions("real/notes.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  EXPECT_EQ(readAll(files, dir / "link.txt"), "new text");
}

TEST(PosixFiles, FollowLinksResolvesChainsAndRelativeTargets) {
  TempDir dir;
  fs::create_directory(dir / "a");
  dir.write("a/file", "x");
  fs::create_symlink("a/file", dir / "one");
  fs::create_symlink(dir / "one", dir / "two");
  EXPECT_EQ(PosixFiles::followLinks(dir / "two"), dir / "a/file");
  EXPECT_EQ(PosixFiles::followLinks(dir / "a/file"), dir / "a/file");
  fs::create_symlink("gone", dir / "dangling");
  EXPECT_EQ(PosixFiles::followLinks(dir / "dangling"), dir / "gone");
}

// What examine reports, for a save to choose its way, without opening.
TEST(PosixFiles, ExamineTellsKindsLinksAndSharedFiles) {
  TempDir dir;
  PosixFiles files;
  dir.write("plain", "x");
  dir.write("linked", "x");
  fs::create_hard_link(dir / "linked", dir / "linked2");
  fs::create_directory(dir / "sub");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink("plain", dir / "to-plain");
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  struct Case {
    const char* name;
    FileKind kind;
    bool shared;
    const char* target;
  };
  const Case cases[] = {
      {"plain", FileKind::Regular, false, "plain"},   {"linked", FileKind::Regular, true, "linked"},
      {"sub", FileKind::Directory, false, "sub"},     {"pipe", FileKind::Other, false, "pipe"},
      {"to-plain", FileKind::Regular, false, "plain"}, {"missing", FileKind::Missing, false, "missing"},
  };
  for (const Case& c : cases) {
    FileFacts f = files.examine((dir / c.name).c_str());
    EXPECT_EQ(f.kind, c.kind) << c.name;
    EXPECT_EQ(f.shared, c.shared) << c.name;
    EXPECT_EQ(f.target, dir / c.target) << c.name;
  }
  EXPECT_EQ(files.examine((dir / "loop1").c_str()).kind, FileKind::Other);
}

// A pipe with no writer, one with a writer that never writes, and one with
// no reader: open and create refuse them at once, and nothing blocks.
TEST(PosixFiles, PipesAreRefusedWithoutBlocking) {
  TempDir dir;
  PosixFiles files;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  EXPECT_EQ(files.open((dir / "pipe").c_str(), 0).error, kDosAccessDenied);
  EXPECT_EQ(files.create((dir / "pipe").c_str(), 0).error, kDosAccessDenied);
  int writer = ::open((dir / "pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(files.open((dir / "pipe").c_str(), 0).error, kDosAccessDenied);
  ::close(writer);
  // Deleting one is refused too (it is no file).
  EXPECT_EQ(files.remove((dir / "pipe").c_str()).error, kDosAccessDenied);
  EXPECT_TRUE(dir.exists("pipe"));
}

// The file a save writes first: beside the name, never over anything, with
// its permission bits; a copy is complete or not there.
TEST(PosixFiles, CreateBesideAndCopy) {
  TempDir dir;
  PosixFiles files;
  dir.write("f.txt", "former");
  dir.setPermissions("f.txt", fs::perms::owner_read | fs::perms::owner_exec);
  dir.write("f.txt.zu-new", "someone else's");
  std::string made;
  DosResult h = files.createBeside((dir / "f.txt").c_str(), made);
  ASSERT_GE(h.value, 0);
  EXPECT_EQ(made, dir / "f.txt.zu-new.1");
  EXPECT_EQ(files.commit(h.value).value, 0);
  EXPECT_EQ(files.close(h.value).value, 0);
  EXPECT_EQ(dir.permissions("f.txt.zu-new.1"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(dir.read("f.txt.zu-new"), "someone else's");
  // It is ours: removing it is no delete of a read-only file.
  EXPECT_EQ(files.remove(made.c_str()).value, 0);

  EXPECT_EQ(files.copy((dir / "f.txt").c_str(), (dir / "f.BAK").c_str(), false).value, 0);
  EXPECT_EQ(dir.read("f.BAK"), "former");
  EXPECT_EQ(dir.permissions("f.BAK"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(files.copy((dir / "f.txt").c_str(), (dir / "f.BAK").c_str(), false).error, kDosFileExists);
}

// An access ACL giving the user nobody (65534) read and write, as
// setfacl -m u:nobody:rw- makes it: the kernel's system.posix_acl_access.
std::string nobodyMayWrite() {
  std::string acl;
  auto put = [&acl](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // version
  const uint32_t none = 0xFFFFFFFFu;
  for (auto [tag, perm, id] : {std::tuple{1u, 6u, none}, {2u, 6u, 65534u}, {4u, 4u, none}, {0x10u, 6u, none},
                               {0x20u, 4u, none}}) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return acl;
}

std::string attribute(const std::string& name, const char* key) {
  char value[256];
  ssize_t n = ::getxattr(name.c_str(), key, value, sizeof value);
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<size_t>(n));
}

// The new file of a save gets the group, the attributes and the ACL of the
// file it replaces; the copies of the former version get them as well.
TEST(PosixFiles, ANewFileTakesTheGroupAndTheAttributes) {
  TempDir dir;
  PosixFiles files;
  dir.write("f.txt", "former");
  const std::string f = dir / "f.txt";
  ASSERT_EQ(::chown(f.c_str(), static_cast<uid_t>(-1), 4321), 0);
  ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
  if (::setxattr(f.c_str(), "user.zu", "kept", 4, 0) != 0) GTEST_SKIP() << "no user attributes here";
  const std::string acl = nobodyMayWrite();
  ASSERT_EQ(::setxattr(f.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
  struct stat before{};
  ::stat(f.c_str(), &before);

  std::string made;
  DosResult h = files.createBeside(f.c_str(), made);
  ASSERT_GE(h.value, 0);
  files.close(h.value);
  std::string copied;
  ASSERT_EQ(files.copyBeside(f.c_str(), (dir / "f.BAK").c_str(), copied).value, 0);
  EXPECT_EQ(copied, dir / "f.BAK.zu-copy");
  EXPECT_EQ(dir.read("f.BAK.zu-copy"), "former");
  for (const std::string& name : {made, copied}) {
    struct stat st{};
    ::stat(name.c_str(), &st);
    EXPECT_EQ(st.st_gid, 4321u) << name;
    EXPECT_EQ(st.st_mode & 07777, before.st_mode & 07777) << name;
    EXPECT_EQ(attribute(name, "user.zu"), "kept") << name;
    EXPECT_EQ(attribute(name, "system.posix_acl_access"), acl) << name;
  }
}

// Every name a save makes stays within the 255 bytes of a name.
TEST(PosixFiles, NamesBesideALongNameStayWithinTheLimit) {
  TempDir dir;
  PosixFiles files;
  const std::string last = std::string(251, 'x') + ".txt";
  dir.write(last, "former");
  EXPECT_EQ(PosixFiles::besideName(dir / last, ".zu-new"), dir / (std::string(248, 'x') + ".zu-new"));
  EXPECT_EQ(PosixFiles::besideName(dir / "short", ".zu-new"), dir / "short.zu-new");
  std::string made;
  DosResult h = files.createBeside((dir / last).c_str(), made);
  ASSERT_GE(h.value, 0) << h.error;
  files.close(h.value);
  EXPECT_EQ(made, dir / (std::string(248, 'x') + ".zu-new"));
  std::string copied;
  EXPECT_EQ(files.copyBeside((dir / last).c_str(), (dir / last).c_str(), copied).value, 0);
  EXPECT_EQ(copied, dir / (std::string(247, 'x') + ".zu-copy"));
}

// The former version of a file that cannot be backed up beside itself goes
// to the state directory (made 0700), under a name of the file's own; a
// second copy of the same file replaces the first, another file's is apart.
TEST(PosixFiles, TheFormerVersionKeptInTheStateDirectory) {
  TempDir dir, home;
  PosixFiles files;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  dir.write("a/f.txt", "one");
  dir.write("b/f.txt", "other");
  const std::string state = home / ".local/state/zu";
  std::string first, again, other;
  ASSERT_EQ(files.keepFormer((dir / "a/f.txt").c_str(), state, first).value, 0);
  EXPECT_EQ(fs::status(state).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(first.substr(0, state.size() + 7), state + "/f.txt.");
  EXPECT_EQ(first.size(), state.size() + 7 + 12);  // eight hex digits and .BAK
  dir.write("a/f.txt", "two");
  ASSERT_EQ(files.keepFormer((dir / "a/f.txt").c_str(), state, again).value, 0);
  ASSERT_EQ(files.keepFormer((dir / "b/f.txt").c_str(), state, other).value, 0);
  EXPECT_EQ(again, first);
  EXPECT_NE(other, first);
  std::ifstream in(first);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(state)) ++entries;
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(files.keepFormer((dir / "a/f.txt").c_str(), "", first).error, kDosFileNotFound);
  EXPECT_EQ(userStateDirectory("/x/state", "/home/u"), "/x/state/zu");
  EXPECT_EQ(userStateDirectory("relative", "/home/u"), "/home/u/.local/state/zu");
  EXPECT_EQ(userStateDirectory(nullptr, nullptr), "");
}

// Examine tells a read-only file and what the file is now; clearing the
// read-only attribute gives the owner write permission.
TEST(PosixFiles, ReadOnlyFilesAndStamps) {
  TempDir dir;
  PosixFiles files;
  dir.write("f.txt", "one");
  const std::string f = dir / "f.txt";
  const FileFacts first = files.examine(f.c_str());
  EXPECT_FALSE(first.readOnly);
  EXPECT_TRUE(first.stamp.exists);
  EXPECT_EQ(first.stamp.size, 3);
  std::ofstream(f, std::ios::app) << "more";
  EXPECT_EQ(files.examine(f.c_str()).stamp.size, 7);
  EXPECT_NE(files.examine(f.c_str()).stamp, first.stamp);
  EXPECT_FALSE(files.examine((dir / "missing").c_str()).stamp.exists);
  dir.setPermissions("f.txt", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_TRUE(files.examine(f.c_str()).readOnly);
  EXPECT_EQ(files.clearReadOnly(f.c_str()).value, 0);
  EXPECT_EQ(dir.permissions("f.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_FALSE(files.examine(f.c_str()).readOnly);
}

// The emergency save's spare places: an unwritable TMPDIR must not leave out /tmp.
TEST(PosixFiles, SpareDirectoriesEndWithTmp) {
  using V = std::vector<std::string>;
  EXPECT_EQ(spareDirectoriesFor("/home/u", "/var/tmp/u"), (V{"", "/home/u", "/var/tmp/u", "/tmp"}));
  EXPECT_EQ(spareDirectoriesFor("/home/u", "/tmp"), (V{"", "/home/u", "/tmp"}));
  EXPECT_EQ(spareDirectoriesFor(nullptr, nullptr), (V{"", "/tmp"}));
}

}  // namespace
}  // namespace zu::test
