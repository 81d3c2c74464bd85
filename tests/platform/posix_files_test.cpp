// The POSIX file services: DOS error codes, DOS behaviours (create truncates,
// a full disc is a short write, read-only files resist deletion, a re-created
// file keeps the moved file's permission bits) and saving through links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "files/small_file_system.h"
#include "files/temp_dir.h"
#include "platform/posix_files.h"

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

}  // namespace
}  // namespace zu::test
