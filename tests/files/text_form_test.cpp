// Unix and DOS text files on disc: a file comes back from Update byte for
// byte as it was read, apart from the user's edits; the text in memory holds
// CR LF either way. Real files, the editor started on them and driven by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "files/load.h"
#include "files/save.h"
#include "support/scenario.h"
#include "support/screen_expect.h"
#include "state/editor.h"

namespace zu::test {
namespace {

const char* const kDataAfterMark = "File holds data after an end mark (0x1A); only the text before it was read.";
const char* const kInsufficient = "**** Insufficient free memory for last command. ****";

// Lines of `width` bytes with their line end, `bytes` in all.
std::string lines(size_t bytes, const std::string& end, size_t width = 30) {
  std::string s;
  for (int i = 0; s.size() < bytes; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(width - end.size(), '.');
    s += line + end;
  }
  s.resize(bytes);
  return s;
}

// The only CR LF of the file is split between the first and the second
// 2,048-byte piece, and a lone LF before it stays a byte of line 1.
std::string dosPairAcrossPieces() {
  std::string s = "b\nc";
  s.resize(2047, 'a');
  return s + "\r\ntail";
}

// A lone CR ends the first piece; the second begins with another byte.
std::string unixCrAtPieceEnd() {
  std::string s = "first\n";
  s.resize(2047, 'a');
  return s + "\rz\ntail\n";
}

struct RoundTrip {
  const char* what;
  std::string onDisc;
  std::string saved;   // after a load and Update with no edit
  int down, right;     // where the edit is made: lines down, then characters right
  std::string edited;  // after typing X there and Update
  std::string text;    // the text as the editor holds it
};

// Each LF of a Unix file as CR LF.
std::string withCrLf(std::string s) {
  for (size_t at = 0; (at = s.find('\n', at)) != std::string::npos; at += 2) s.insert(at, "\r");
  return s;
}

// Unix lines of every length from none to several hundred bytes, runs of
// empty lines among them: line ends at every place of the loader's blocks.
std::string unixMixedLines() {
  std::string s;
  for (int i = 0; i < 400; ++i) {
    s += std::string(static_cast<size_t>((i * 37) % 41 == 0 ? 300 : (i * 7) % 23), static_cast<char>('a' + i % 26));
    s += std::string(i % 9 == 0 ? 40 : 1, '\n');
  }
  return s;
}

std::vector<RoundTrip> roundTrips() {
  const std::string unixLines = lines(40000, "\n");
  const std::string mixed = unixMixedLines();
  std::string unixLinesEdited = unixLines;
  unixLinesEdited.insert(60 + 3, "X");
  return {
      {"Unix form", "alpha\nbeta\ngamma\n", "alpha\nbeta\ngamma\n", 1, 2, "alpha\nbeXta\ngamma\n",
       "alpha\r\nbeta\r\ngamma\r\n"},
      {"DOS form", "alpha\r\nbeta\r\ngamma\r\n", "alpha\r\nbeta\r\ngamma\r\n", 1, 2, "alpha\r\nbeXta\r\ngamma\r\n",
       "alpha\r\nbeta\r\ngamma\r\n"},
      {"DOS form with a closing 0x1A", "alpha\r\nbeta\r\n\x1A", "alpha\r\nbeta\r\n\x1A", 1, 2,
       "alpha\r\nbeXta\r\n\x1A", "alpha\r\nbeta\r\n"},
      {"Unix form with a closing 0x1A", "alpha\nbeta\n\x1A", "alpha\nbeta\n\x1A", 1, 2, "alpha\nbeXta\n\x1A",
       "alpha\r\nbeta\r\n"},
      // Stated: padding after the text comes back as one 0x1A.
      {"0x1A padding", "alpha\r\nbeta\r\n\x1A\x1A\x1A\x1A", "alpha\r\nbeta\r\n\x1A", 1, 2, "alpha\r\nbeXta\r\n\x1A",
       "alpha\r\nbeta\r\n"},
      {"no line end at all", "just one line", "just one line", 0, 4, "justX one line", "just one line"},
      {"empty file", "", "", 0, 0, "X", ""},
      {"lone CR in Unix form", "alpha\rbeta\ngamma\n", "alpha\rbeta\ngamma\n", 1, 2, "alpha\rbeta\ngaXmma\n",
       "alpha\rbeta\r\ngamma\r\n"},
      {"empty line and no last LF in Unix form", "alpha\n\nbeta", "alpha\n\nbeta", 2, 1, "alpha\n\nbXeta",
       "alpha\r\n\r\nbeta"},
      {"lone CR in DOS form", "alpha\rbeta\r\ngamma\r\n", "alpha\rbeta\r\ngamma\r\n", 1, 2,
       "alpha\rbeta\r\ngaXmma\r\n", "alpha\rbeta\r\ngamma\r\n"},
      {"lone LF in DOS form", "alpha\nbeta\r\ngamma\r\n", "alpha\nbeta\r\ngamma\r\n", 1, 2,
       "alpha\nbeta\r\ngaXmma\r\n", "alpha\nbeta\r\ngamma\r\n"},
      {"CR LF split across the 2,048-byte pieces", dosPairAcrossPieces(), dosPairAcrossPieces(), 1, 2,
       dosPairAcrossPieces().insert(2049 + 2, "X"), dosPairAcrossPieces()},
      {"lone CR at the end of a 2,048-byte piece", unixCrAtPieceEnd(), unixCrAtPieceEnd(), 2, 1,
       unixCrAtPieceEnd().insert(2050 + 1, "X"), withCrLf(unixCrAtPieceEnd())},
      {"Unix form over several 16,384-byte writes", unixLines, unixLines, 2, 3, unixLinesEdited, withCrLf(unixLines)},
      {"Unix lines of every length and runs of empty lines", mixed, mixed, 0, 0, "X" + mixed, withCrLf(mixed)},
  };
}

TEST(TextForm, LoadAndUpdateGiveTheFileBackAsItWas) {
  for (const RoundTrip& c : roundTrips()) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.writeFile("f.txt", c.onDisc);
    s.press(key::Esc).type("FU");
    s.run({"f.txt"});
    EXPECT_EQ(s.text(), c.text);
    EXPECT_EQ(s.readFile("f.txt"), c.saved);
    EXPECT_EQ(s.readFile("f.BAK"), c.onDisc);
    EXPECT_FALSE(s.ed.active.modified);
    EXPECT_EQ(s.host.beeps, 0);
  }
}

TEST(TextForm, AnEditShowsUpWhereItWasMade) {
  for (const RoundTrip& c : roundTrips()) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.writeFile("f.txt", c.onDisc);
    s.press(key::Down, c.down).press(key::Right, c.right).type("X").press(key::Esc).type("FU");
    s.run({"f.txt"});
    EXPECT_EQ(s.readFile("f.txt"), c.edited);
    EXPECT_EQ(s.readFile("f.BAK"), c.onDisc);
  }
}

// Stated: data after the first 0x1A is not read, and the name is not kept,
// so Update asks for one; the file itself is never replaced by the shorter
// text. The text given a name goes out in its file's form, end mark included.
TEST(TextForm, DataAfterAnEndMarkKeepsTheFileFromBeingReplaced) {
  const std::string onDisc = "alpha\nbeta\n\x1A" "more data\n";
  {
    Scenario s;
    s.writeFile("f.txt", onDisc);
    s.run({"f.txt"});
    EXPECT_EQ(s.text(), "alpha\r\nbeta\r\n");
    EXPECT_EQ(s.host.beeps, 1);
    EXPECT_SCREEN(s.host, 1, R"(
File holds data after an end mark (0x1A); only the text before it was read.|
)");
  }
  Scenario s;
  s.writeFile("f.txt", onDisc);
  s.press(key::Esc).type("FU").type("copy.txt").press(key::Enter);
  s.run({"f.txt"});
  EXPECT_EQ(s.readFile("copy.txt"), "alpha\nbeta\n\x1A");
  EXPECT_EQ(s.readFile("f.txt"), onDisc);
  EXPECT_FALSE(s.fileExists("f.BAK"));
}

// The room check counts the text as it will stand: a Unix file takes one
// byte more per line. Room R: a text of R - 5 bytes loads, R - 4 does not.
TEST(TextForm, AFileThatFitsOnlyBeforeTranslationIsRefused) {
  FilesFixture probe(30000);
  const auto room = static_cast<size_t>((probe.ed.text.textEnd - probe.ed.text.textBase) - 2);
  const std::string fits = lines(room - 5, "\r\n");          // as the text holds it
  std::string unixFits = fits;                                // the same text on disc in Unix form
  for (size_t at; (at = unixFits.find("\r\n")) != std::string::npos;) unixFits.erase(at, 1);
  struct Case {
    const char* what;
    std::string onDisc;
    bool loads;
  };
  const Case cases[] = {
      {"Unix file whose text takes R - 5 bytes", unixFits, true},
      {"Unix file whose text takes R - 4 bytes", unixFits + "\n", false},
      {"Unix file of R - 5 bytes on disc", lines(room - 5, "\n"), false},
      {"DOS file of R - 5 bytes", fits, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilesFixture f(30000);
    f.host.machineBytes = 0;  // no more memory: the area keeps its size
    f.dir.write("big.txt", c.onDisc);
    f.setName("old.txt");
    f.answer("big.txt");
    const int result = loadFile(f.ed, LoadMode::Edit);
    if (c.loads) {
      EXPECT_EQ(result, kDone);
      EXPECT_EQ(f.text(), fits);
      EXPECT_EQ(f.name(), "big.txt");
    } else {
      EXPECT_EQ(result, kDone | kFailed);
      EXPECT_EQ(f.message(), kInsufficient);
      EXPECT_EQ(f.text(), "");
      EXPECT_EQ(f.name(), "");
      EXPECT_EQ(f.host.beeps, 2);
    }
    EXPECT_EQ(f.soundness(), "");
  }
}

TEST(TextForm, AMergeThatFitsOnlyBeforeTranslationChangesNothing) {
  FilesFixture probe(30000);
  probe.load("ab|cd");
  const auto room = static_cast<size_t>((probe.ed.text.gapEnd - probe.ed.text.gapStart) - 2);
  FilesFixture f(30000);
  f.host.machineBytes = 0;  // no more memory: the area keeps its size
  f.dir.write("big.txt", lines(room - 5, "\n"));
  f.load("ab|cd");
  const std::string before = f.marked();
  f.answer("big.txt");
  EXPECT_EQ(loadFile(f.ed, LoadMode::Merge), kDone | kFailed);
  EXPECT_EQ(f.message(), kInsufficient);
  EXPECT_EQ(f.marked(), before);
  EXPECT_FALSE(f.ed.active.modified);
  EXPECT_EQ(f.soundness(), "");
}

// Merge reads a file by its own form; the file buffer keeps its form, and
// its saves write the merged lines in that form.
TEST(TextForm, MergeTranslatesByTheMergedFilesForm) {
  struct Case {
    const char* what;
    std::string target, merged;
    std::string text, saved;
  };
  const Case cases[] = {
      {"Unix file into a DOS file", "one\r\ntwo\r\n", "A\nB\n", "one\r\nA\r\nB\r\ntwo\r\n", "one\r\nA\r\nB\r\ntwo\r\n"},
      {"DOS file into a Unix file", "one\ntwo\n", "A\r\nB\r\n", "one\r\nA\r\nB\r\ntwo\r\n", "one\nA\nB\ntwo\n"},
      {"DOS file with a lone LF into a Unix file", "one\ntwo\n", "A\nB\r\n", "one\r\nA\nB\r\ntwo\r\n",
       "one\nA\nB\ntwo\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.writeFile("t.txt", c.target);
    s.writeFile("m.txt", c.merged);
    s.press(key::Down).press(key::Esc).type("FMm.txt").press(key::Enter).press(key::Esc).type("FU");
    s.run({"t.txt"});
    EXPECT_EQ(s.text(), c.text);
    EXPECT_EQ(s.readFile("t.txt"), c.saved);
    EXPECT_EQ(s.host.beeps, 0);
  }
}

TEST(TextForm, MergeOfDataAfterAnEndMarkSaysSoAndMerges) {
  FilesFixture f;
  f.dir.write("m.txt", "A\nB\x1A" "rest");
  f.load("one\n|two");
  f.setName("t.txt");
  f.answer("m.txt");
  EXPECT_EQ(loadFile(f.ed, LoadMode::Merge), kDone | kFailed);
  EXPECT_EQ(f.message(), kDataAfterMark);
  EXPECT_TRUE(f.ed.status.messagePending);
  EXPECT_EQ(f.marked(), "one\n|A\nBtwo");
  EXPECT_EQ(f.name(), "t.txt");
  EXPECT_TRUE(f.ed.active.modified);
  EXPECT_EQ(f.soundness(), "");
}

// The form belongs to the file buffer: with two of them, each is saved in
// its own file's form, whichever was parked in between.
TEST(TextForm, EachFileBufferKeepsItsOwnForm) {
  Scenario s;
  s.writeFile("u.txt", "one\ntwo\n");
  s.writeFile("d.txt", "A\r\nB\r\n\x1A");
  s.type("\x1b" "FOd.txt\r").type("x");  // the second file buffer, d.txt
  s.type("\x1b" "FO").type("y");          // back to u.txt
  s.type("\x1b" "FU\x1b" "FO\x1b" "FU");   // Update u.txt, then d.txt
  s.run({"u.txt"});
  EXPECT_EQ(s.readFile("u.txt"), "yone\ntwo\n");
  EXPECT_EQ(s.readFile("d.txt"), "xA\r\nB\r\n\x1A");
  EXPECT_EQ(s.host.beeps, 0);
}

// Every save of a Unix file writes a CR LF of the text as LF, also where the
// cursor splits it between the two parts of the gap buffer; a lone CR or LF
// goes out as it is. ("\n" in the marked text is CR LF.)
TEST(TextForm, ALineEndSplitByTheCursorIsWrittenAsOneLF) {
  struct Case {
    const char* marked;
    std::string saved;
  };
  const Case cases[] = {
      {"a<CR>|<LF>b", "a\nb"}, {"a\n|b", "a\nb"},    {"a|\nb", "a\nb"},
      {"a<CR>|", "a\r"},       {"|<LF>a<LF>", "\na\n"}, {"a<CR>|b<CR>", "a\rb\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked);
    FilesFixture f;
    f.load(c.marked);
    f.setName("u.txt");
    EXPECT_EQ(saveFile(f.ed, SaveMode::Update), kDone);
    EXPECT_EQ(f.dir.read("u.txt"), c.saved);
  }
}

}  // namespace
}  // namespace zu::test
