// The recovery journal in the real program: keys typed, the program killed
// with SIGKILL (which it cannot catch) at several moments, also in the middle
// of a command, then started again on the same file. Every wait is for a
// condition: the journal on disc ending with the record of the last key.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "e2e/session_steps.h"

namespace zu::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDown = "\x1b[B";

std::string journalOf(const std::string& dir, const std::string& name) { return dir + "/." + name + ".zu-journal"; }

SessionOptions sessionIn(const std::string& dir, const std::string& file) {
  SessionOptions o;
  o.directory = dir;
  o.args = {file};
  o.env = {"HOME=" + dir, "XDG_STATE_HOME=" + dir + "/state", "TZ=UTC"};
  return o;
}

// The journal ends with the change that typed `c` and the commit after it:
// everything up to that key is on disc.
bool journalEndsWith(const std::string& path, char c) {
  const std::string b = fileText(path);
  const size_t n = b.size();
  return n >= 40 && b[n - 23] == 'C' && b[n - 14] == c && b.compare(n - 9, 5, std::string("\0\0\0\0K", 5)) == 0;
}

bool endsWithCommit(const std::string& path) {
  const std::string b = fileText(path);
  return b.size() >= 40 && b.compare(b.size() - 9, 5, std::string("\0\0\0\0K", 5)) == 0;
}

// The first change of a clean text starts the journal with a copy of it.
void typeFirstAndWaitForJournal(PtySession& s, const std::string& journal, char c) {
  s.send(std::string(1, c));
  ASSERT_TRUE(s.waitUntil([&] { return endsWithCommit(journal); })) << fileText(journal).size();
}

void typeAndWaitForJournal(PtySession& s, const std::string& journal, char c) {
  s.send(std::string(1, c));
  ASSERT_TRUE(s.waitUntil([&] { return journalEndsWith(journal, c); })) << fileText(journal).size();
}

void killHard(PtySession& s) {
  kill(s.pid(), SIGKILL);
  const int status = s.waitExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

void menu(PtySession& s, const std::string& items) {
  menuItems(s, items);
  ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
}

// Saves the text shown (under `asName` when it has none) and returns what the file holds.
std::string saveShown(PtySession& s, const std::string& dir, const std::string& name, bool unnamed) {
  menuItems(s, "FU");
  if (unnamed) {
    EXPECT_TRUE(s.waitForRowContaining(0, "Save as what filename?")) << s.screenText();
    s.send("r.txt\r");
  }
  EXPECT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
  const std::string path = dir + "/" + (unnamed ? "r.txt" : name);
  EXPECT_TRUE(s.waitUntil([&] { return !fs::exists(journalOf(dir, name)) || unnamed; }));
  return fileText(path);
}

TEST(JournalEndToEnd, KilledAfterTypingYGivesBackTheTextAndNKeepsTheJournalAside) {
  const std::string dir = makeTempDir();
  std::ofstream(dir + "/a.txt", std::ios::binary) << "first line\nsecond line\n";
  const std::string journal = journalOf(dir, "a.txt");
  {
    PtySession s(sessionIn(dir, "a.txt"));
    ASSERT_TRUE(s.waitForRow(3, "first line")) << s.screenText();
    typeFirstAndWaitForJournal(s, journal, 'a');
    for (char c : std::string("bc")) typeAndWaitForJournal(s, journal, c);
    s.send("\r");
    typeAndWaitForJournal(s, journal, 'd');
    killHard(s);
  }
  EXPECT_EQ(fs::status(journal).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const std::string kept = fileText(journal);

  // N: the journal goes aside under a name of its own; the file as it is.
  {
    PtySession s(sessionIn(dir, "a.txt"));
    ASSERT_TRUE(s.waitForRowContaining(0, "Recover unsaved changes of ")) << s.screenText();
    EXPECT_NE(s.row(0).find("? (Y/N)"), std::string::npos) << s.row(0);
    s.send("N");
    ASSERT_TRUE(s.waitForRowContaining(1, "Unsaved changes kept in .a.txt.zu-journal.kept.")) << s.screenText();
    EXPECT_TRUE(s.waitForRow(3, "first line")) << s.screenText();
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(fileText(journal + ".kept"), kept);
    menuItems(s, "FQ");
    EXPECT_NE(s.waitExit(), -1);
  }
  EXPECT_EQ(fileText(dir + "/a.txt"), "first line\nsecond line\n");

  // Y on the journal put back: the text as the last key left it, modified,
  // in its own form; a save writes it and removes the journal.
  fs::rename(journal + ".kept", journal);
  {
    PtySession s(sessionIn(dir, "a.txt"));
    ASSERT_TRUE(s.waitForRowContaining(0, "Recover unsaved changes of ")) << s.screenText();
    s.send("Y");
    ASSERT_TRUE(s.waitForRow(3, "abc")) << s.screenText();
    EXPECT_TRUE(s.waitForRow(4, "dfirst line")) << s.screenText();
    EXPECT_TRUE(s.waitForRowContaining(1, "Editing file a.txt")) << s.screenText();
    EXPECT_EQ(saveShown(s, dir, "a.txt", false), "abc\ndfirst line\nsecond line\n");
    EXPECT_FALSE(fs::exists(journal));
    menuItems(s, "FQ");
    EXPECT_NE(s.waitExit(), -1);
  }
}

// Killed while a command runs, or right after it: the text comes back as
// the last flush left it, before the command or after it, never half of it.
struct KillCase {
  const char* name;
  std::string before;        // the keys that set the command up (no change of text)
  std::string command;       // its keys; the kill follows the last one at once
  std::vector<std::string> answers;  // questions of the command: each waited for, then answered
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KillInACommand : public ::testing::TestWithParam<KillCase> {};

std::string sampleText() {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i) + " of a long text with words\n";
  return text;
}

void runCommand(PtySession& s, const KillCase& c) {
  for (size_t i = 0; i < c.before.size();) {
    if (c.before[i] == '\x1b' && c.before.compare(i, 3, kDown) != 0) {
      menu(s, c.before.substr(i + 1, 2));
      i += 3;
    } else {
      s.send(c.before.substr(i, c.before.compare(i, 3, kDown) == 0 ? 3 : 1));
      i += c.before.compare(i, 3, kDown) == 0 ? 3 : 1;
    }
  }
  menuItems(s, c.command);
  for (size_t i = 0; i + 1 < c.answers.size(); i += 2) {
    ASSERT_TRUE(s.waitForRowContaining(0, c.answers[i])) << s.screenText();
    s.send(c.answers[i + 1]);
  }
}

TEST_P(KillInACommand, RecoveryGivesTheTextBeforeOrAfterIt) {
  const KillCase& c = GetParam();
  // What the command makes of the text when it runs to its end.
  std::string after;
  {
    const std::string dir = makeTempDir();
    std::ofstream(dir + "/a.txt", std::ios::binary) << sampleText();
    PtySession s(sessionIn(dir, "a.txt"));
    ASSERT_TRUE(s.waitForRow(3, "line 0 of a long text with words")) << s.screenText();
    s.send("Z");
    runCommand(s, c);
    ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
    after = saveShown(s, dir, "a.txt", false);
  }
  const std::string before = "Z" + sampleText();
  ASSERT_NE(after, sampleText());

  const std::string dir = makeTempDir();
  std::ofstream(dir + "/a.txt", std::ios::binary) << sampleText();
  const std::string journal = journalOf(dir, "a.txt");
  {
    PtySession s(sessionIn(dir, "a.txt"));
    ASSERT_TRUE(s.waitForRow(3, "line 0 of a long text with words")) << s.screenText();
    s.send("Z");
    ASSERT_TRUE(s.waitUntil([&] { return endsWithCommit(journal); }));
    runCommand(s, c);
    killHard(s);
  }
  const std::string onDisc = fileText(dir + "/a.txt");
  if (!fs::exists(journal)) {
    // Only a save removes it: the file holds the saved text whole.
    EXPECT_EQ(onDisc, after) << "no journal, yet the file is not the saved text";
    return;
  }
  EXPECT_TRUE(onDisc == sampleText() || onDisc == after) << "the file on disc is neither version";
  PtySession s(sessionIn(dir, "a.txt"));
  ASSERT_TRUE(s.waitForRowContaining(0, "Recover unsaved changes of ")) << s.screenText();
  s.send("Y");
  ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
  // A file that a finished save changed leaves the recovered text unnamed.
  const bool unnamed = onDisc != sampleText();
  if (unnamed) {
    EXPECT_TRUE(s.waitForRowContaining(1, "changed on disc since")) << s.screenText();
  }
  const std::string recovered = saveShown(s, dir, "a.txt", unnamed);
  EXPECT_TRUE(recovered == before || recovered == after) << "recovered " << recovered.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, KillInACommand,
    ::testing::Values(
        KillCase{"ReplaceAll", "", "R", {"Replace what?", "line\r", "Replace with what?", "row\r", "All  Continue", "A"}},
        KillCase{"BlockDelete", "\x1b" "DM" + std::string(kDown) + kDown + kDown,
                 "BD", {}},
        KillCase{"Fill", "\x1b" "DM" + std::string(kDown) + kDown + kDown + kDown, "BF", {}},
        KillCase{"Save", "", "FU", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both file buffers keep a journal of their own.
TEST(JournalEndToEnd, BothFileBuffersAreRecovered) {
  const std::string dir = makeTempDir();
  std::ofstream(dir + "/a.txt", std::ios::binary) << "text a\n";
  std::ofstream(dir + "/b.txt", std::ios::binary) << "text b\r\n";
  {
    PtySession s(sessionIn(dir, "a.txt"));
    ASSERT_TRUE(s.waitForRow(3, "text a")) << s.screenText();
    typeFirstAndWaitForJournal(s, journalOf(dir, "a.txt"), 'A');
    typeAndWaitForJournal(s, journalOf(dir, "a.txt"), 'a');
    menuItems(s, "FO");
    ASSERT_TRUE(s.waitForRowContaining(0, "Edit what file?")) << s.screenText();
    s.send("b.txt\r");
    ASSERT_TRUE(s.waitForRow(3, "text b")) << s.screenText();
    typeFirstAndWaitForJournal(s, journalOf(dir, "b.txt"), 'B');
    typeAndWaitForJournal(s, journalOf(dir, "b.txt"), 'b');
    killHard(s);
  }
  for (const auto& [name, text] : {std::pair<std::string, std::string>{"a.txt", "Aatext a\n"},
                                   std::pair<std::string, std::string>{"b.txt", "Bbtext b\r\n"}}) {
    PtySession s(sessionIn(dir, name));
    ASSERT_TRUE(s.waitForRowContaining(0, "Recover unsaved changes of ")) << s.screenText();
    s.send("Y");
    ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
    EXPECT_EQ(saveShown(s, dir, name, false), text);
    menuItems(s, "FQ");
    EXPECT_NE(s.waitExit(), -1);
  }
}

// A clean quit and a quit that abandons the changes leave no journal.
TEST(JournalEndToEnd, QuitRemovesTheJournal) {
  const std::string dir = makeTempDir();
  std::ofstream(dir + "/a.txt", std::ios::binary) << "text a\n";
  PtySession s(sessionIn(dir, "a.txt"));
  ASSERT_TRUE(s.waitForRow(3, "text a")) << s.screenText();
  typeFirstAndWaitForJournal(s, journalOf(dir, "a.txt"), 'A');
  typeAndWaitForJournal(s, journalOf(dir, "a.txt"), 'a');
  menuItems(s, "FQ");
  ASSERT_TRUE(s.waitForRowContaining(0, "No")) << s.screenText();
  s.send("Y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_FALSE(fs::exists(journalOf(dir, "a.txt")));
  EXPECT_EQ(fileText(dir + "/a.txt"), "text a\n");
}

}  // namespace
}  // namespace zu::e2e
