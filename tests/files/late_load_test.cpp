// A large file at start-up shown from its front while the rest is read in
// the key wait. Here "large" is made small (from 8,192 bytes, pieces of
// 1,024), so that the rest takes many pieces. Whenever the key comes (after
// all of the rest, at once, after a few pieces), the text, the screen and
// the saved file are those of the usual load; a file that proves other than
// its front told is read the usual way.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "files/load.h"
#include "files/temp_dir.h"
#include "screen/status.h"
#include "support/editor_fixture.h"
#include "support/keys.h"
#include "support/scenario.h"

namespace zu::test {
namespace {

namespace fs = std::filesystem;

// Lines "line 0001 ....", of 11 to 20 bytes with their LF.
std::string numberedLines(int count, const char* end = "\n") {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "line %04d %.*s%s", i, i % 10, "..........", end);
    s += line;
  }
  return s;
}

// The text as the editor holds it: a Unix file's LFs with a CR before them.
std::string heldForm(const std::string& file, bool dos) {
  if (dos) return file;
  std::string s;
  for (char c : file) {
    if (c == '\n') s += '\r';
    s += c;
  }
  return s;
}

void makeLate(Scenario& s) {
  s.ed.files.late.from = 8192;
  s.ed.files.late.piece = 1024;
}

struct Case {
  const char* name;
  std::string file;
  bool dos;
  int32_t lineEnds;
};

TEST(LateLoad, WhenTheKeyComesTheTextAndTheSavedFileAreTheUsualOnes) {
  std::string crLfLate = numberedLines(3000);
  crLfLate.insert(30000, "\r\n");  // a DOS file after all: its bare LFs stay bare
  std::string loneCrs = numberedLines(3000);
  loneCrs.insert(20000, "\r");
  const Case cases[] = {
      {"unix", numberedLines(3000), false, 3000},
      {"dos", numberedLines(3000, "\r\n"), true, 3000},
      {"crlf-late", crLfLate, true, 1},
      {"lone-cr", loneCrs, false, 3000},
      {"no-line-end-at-the-end", numberedLines(3000) + "last", false, 3000},
  };
  for (const Case& c : cases) {
    for (int steps : {-1, 0, 3}) {
      Scenario s;
      makeLate(s);
      s.host.backgroundStepsPerKey = steps;
      s.writeFile("big.txt", c.file);
      s.type("x").press(key::Esc).type("FU");
      s.run({"big.txt"});
      const std::string where = std::string(c.name) + " after " + std::to_string(steps) + " steps";
      EXPECT_TRUE(s.text() == "x" + heldForm(c.file, c.dos)) << where;
      EXPECT_TRUE(s.readFile("big.txt") == "x" + c.file) << where;
      EXPECT_EQ(s.row(1).substr(0, 21), "Editing file big.txt ") << where;
      EXPECT_EQ(s.row(3).substr(0, 12), "xline 0001 .") << where;
      EXPECT_EQ(s.ed.text.lineEnds, c.lineEnds) << where;
      EXPECT_FALSE(s.ed.files.late.pending) << where;
    }
  }
}

TEST(LateLoad, EndShowsTheLastLinesAndTheSizeFieldsTheWholeText) {
  Scenario s;
  makeLate(s);
  s.host.backgroundStepsPerKey = 0;
  s.writeFile("big.txt", numberedLines(3000));
  s.press(key::End);
  s.run({"big.txt"});
  // 3,000 lines of 11 to 20 bytes: 46,500 bytes and 3,000 CRs; the free
  // space as the usual load leaves it.
  EXPECT_EQ(s.row(2).substr(0, 68), "       INSERT    COL=1      LINE=3001     CHARS=49500    FREE=926781");
  EXPECT_EQ(s.row(3).substr(0, 12), "line 2990   ");
  EXPECT_EQ(s.row(12).substr(0, 22), "line 2999 .........   ");
  EXPECT_EQ(s.row(13).substr(0, 12), "line 3000   ");
  EXPECT_EQ(s.row(14).substr(0, 12), "            ");
}

// Straight through the load: the front stands as the text, the size fields
// show the whole file's, and the host holds the rest's work.
TEST(LateLoad, TheFrontIsTheTextUntilTheRestIsIn) {
  TempDir dir;
  const std::string file = numberedLines(3000);
  EditorFixture f;
  f.host.directory = dir.path();
  std::FILE* out = std::fopen((dir.path() + "/big.txt").c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  f.ed.files.late.from = 8192;
  f.ed.files.late.piece = 1024;
  std::string("big.txt").copy(f.ed.active.name.data(), 7);
  loadFile(f.ed, LoadMode::Startup);
  ASSERT_TRUE(f.host.backgroundWorkPending());
  EXPECT_TRUE(f.ed.files.late.pending);
  // The front: 1,024 bytes (a piece) hold 66 line ends, more than a screen.
  EXPECT_TRUE(f.text() == heldForm(file.substr(0, 1024), false));
  drawSizeFields(f.ed);
  // 46,500 bytes with as many CRs as the front has for each byte (the text
  // will have 49,500), and the free space the usual load leaves for that.
  EXPECT_EQ(f.host.rowText(2).substr(42, 26), "CHARS=49497    FREE=926784");
  f.host.finishBackgroundWork();
  EXPECT_FALSE(f.ed.files.late.pending);
  EXPECT_TRUE(f.text() == heldForm(file, false));
  EXPECT_EQ(f.ed.text.lineEnds, 3000);
}

TEST(LateLoad, FilesTheFrontCannotForetellGoTheUsualWay) {
  // An end mark after the front: only the text before it, without the name.
  {
    Scenario s;
    makeLate(s);
    std::string file = numberedLines(3000);
    file.insert(30000, "\x1A" "after");
    s.writeFile("big.txt", file);
    s.run({"big.txt"});
    EXPECT_TRUE(s.text() == heldForm(file.substr(0, 30000), false));
    EXPECT_EQ(s.ed.active.name[0], '\0');
  }
  // Lines too long for a front of four pieces to hold a screen: read at once.
  {
    Scenario s;
    makeLate(s);
    s.host.backgroundStepsPerKey = 0;
    const std::string file(20000, 'a');
    s.writeFile("wide.txt", file + "\n" + file + "\n");
    s.type("x");
    s.run({"wide.txt"});
    EXPECT_TRUE(s.text() == "x" + file + "\r\n" + file + "\r\n");
    EXPECT_FALSE(s.host.backgroundWorkPending());
  }
  // Grown since its size was told: the usual load reads all of it.
  {
    Scenario s;
    makeLate(s);
    s.host.fileSizeChange = -100;
    const std::string file = numberedLines(3000);
    s.writeFile("big.txt", file);
    s.type("x");
    s.run({"big.txt"});
    EXPECT_TRUE(s.text() == "x" + heldForm(file, false));
  }
}

// The key that came before the rest was in does not wipe the message out.
TEST(LateLoad, AReadErrorInTheRestIsTheUsualLoadsError) {
  Scenario s;
  makeLate(s);
  s.host.backgroundStepsPerKey = 0;
  s.writeFile("big.txt", numberedLines(3000));
  // The front's read and five pieces of the rest pass, the sixth fails,
  // and so does the usual load's first read.
  s.host.failDosCall(ScriptedHost::DosService::Read, 5, false, 7);
  s.host.failDosCall(ScriptedHost::DosService::Read, 5, false, 8);
  s.type("x");
  s.run({"big.txt"});
  EXPECT_EQ(s.row(1).substr(0, 19), "Error reading file.");
  EXPECT_EQ(s.text(), "x");
  EXPECT_TRUE(s.readFile("big.txt") == numberedLines(3000));
}

// A killed editor's journal of a late-loaded file names the file's version:
// the next start offers its changes over the same file.
TEST(LateLoad, ItsJournalIsRecoveredOverTheSameFile) {
  const std::string file = numberedLines(3000);
  auto prepare = [&](Scenario& s) {
    makeLate(s);
    s.host.journals = true;
    s.host.stateHome = s.path("state");
    s.writeFile("big.txt", file);
    fs::last_write_time(s.path("big.txt"), fs::file_time_type::clock::from_sys(
                                               std::chrono::sys_seconds{std::chrono::seconds{1798700000}}));
  };
  std::string journal;
  {
    Scenario s;
    prepare(s);
    s.host.pid = 100;
    s.type("xyz");
    s.run({"big.txt"});
    journal = s.readFile(".big.txt.zu-journal");
  }
  ASSERT_FALSE(journal.empty());
  Scenario s;
  prepare(s);
  s.writeFile(".big.txt.zu-journal", journal);
  s.type("Y");
  s.run({"big.txt"});
  EXPECT_EQ(s.row(1).substr(0, 21), "Editing file big.txt ");
  EXPECT_TRUE(s.text() == "xyz" + heldForm(file, false));
}

}  // namespace
}  // namespace zu::test
