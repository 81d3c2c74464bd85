// Recovery at start from the journals an editor can leave: none, a clean
// one, one torn at every byte of its last key's records, one with a spoiled
// record in the middle, one whose editor still runs, one of a file changed
// since, a link, another user's, and bytes that are no journal. Each with its
// screen and what is on disc after; the file itself is never changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/keys.h"
#include "support/scenario.h"
#include "text/journal_format.h"

namespace zu::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "one\ntwo\n";
constexpr const char* kJournal = ".a.txt.zu-journal";
constexpr const char* kTitle = "            ZU - Program Text Editor";

// a.txt as the killed editor found it: the same bytes and the same time.
void writeTheFile(Scenario& s) {
  s.writeFile("a.txt", kFile);
  fs::last_write_time(s.path("a.txt"), fs::file_time_type::clock::from_sys(
                                          std::chrono::sys_seconds{std::chrono::seconds{1798700000}}));
}

void keepJournals(Scenario& s) {
  s.host.journals = true;
  s.host.stateHome = s.path("state");
  setenv("TZ", "UTC", 1);
  tzset();
}

// The journal an editor (pid 100) leaves when it is killed after typing x, y
// and z at the start of a.txt, one key wait each.
std::string killedJournal() {
  Scenario s;
  keepJournals(s);
  s.host.pid = 100;
  writeTheFile(s);
  s.type("xyz");
  s.run({"a.txt"});
  return s.readFile(kJournal);
}

// Where the records of the last key (y's change and its commit) begin, and
// those of the middle one.
size_t recordStart(const std::string& j, int fromEnd) {
  // Walk the records: mark, then length-prefixed frames.
  std::vector<size_t> starts;
  for (size_t at = kJournalMarkSize; at + kJournalRecordFrame <= j.size();) {
    starts.push_back(at);
    const uint32_t length = static_cast<uint8_t>(j[at]) | static_cast<uint8_t>(j[at + 1]) << 8 |
                            static_cast<uint8_t>(j[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(j[at + 3])) << 24;
    at += kJournalRecordFrame + length;
  }
  return starts[starts.size() - static_cast<size_t>(fromEnd)];
}

std::string journalText(const std::string& bytes) {
  const RecoveredJournal r = readJournal(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return std::string(r.text.begin(), r.text.end());
}

struct Start {
  std::string row0, row1, row3;
  std::string file;     // a.txt after
  bool journalThere;    // the journal's own name after
  std::string kept;     // the journal set aside (.kept), "" none
};

// Starts the editor on a.txt with `journal` beside it (after `prepare`),
// answering the question with `answer` when it comes.
Start startWith(const std::string& journal, char answer, const std::function<void(Scenario&)>& prepare = {}) {
  Scenario s;
  keepJournals(s);
  writeTheFile(s);
  if (!journal.empty()) s.writeFile(kJournal, journal);
  if (prepare) prepare(s);
  if (answer != 0) s.type(std::string(1, answer));
  s.run({"a.txt"});
  auto trimmed = [&](int r) {
    std::string t = s.row(r);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  };
  return {trimmed(0), trimmed(1), trimmed(3), s.readFile("a.txt"), fs::exists(fs::symlink_status(s.path(kJournal))),
          s.readFile(std::string(kJournal) + ".kept")};
}

TEST(JournalRecovery, NoneOrCleanOrDeclined) {
  const std::string j = killedJournal();
  ASSERT_FALSE(j.empty());

  const Start none = startWith("", 0);
  EXPECT_EQ(none.row0.substr(0, 36), kTitle);
  EXPECT_EQ(none.row1, "Editing file a.txt");
  EXPECT_EQ(none.row3, "one");

  // The question names the time of the journal's last write (a fixed one here).
  Scenario asked;
  keepJournals(asked);
  writeTheFile(asked);
  asked.writeFile(kJournal, j);
  fs::last_write_time(asked.path(kJournal), fs::file_time_type::clock::from_sys(
                                                 std::chrono::sys_seconds{std::chrono::seconds{1798800000}}));
  asked.run({"a.txt"});
  EXPECT_EQ(asked.row(0).substr(0, 50), "Recover unsaved changes of 2027-01-01 10:40:00? (Y");

  const Start yes = startWith(j, 'Y');
  EXPECT_EQ(yes.row0.substr(0, 36), kTitle);
  EXPECT_EQ(yes.row1, "Editing file a.txt");
  EXPECT_EQ(yes.row3, "xyzone");
  EXPECT_EQ(yes.file, kFile);
  EXPECT_TRUE(yes.journalThere);  // started afresh from the recovered text
  EXPECT_EQ(yes.kept, "");

  const Start no = startWith(j, 'N');
  EXPECT_EQ(no.row1, "Unsaved changes kept in .a.txt.zu-journal.kept.");
  EXPECT_EQ(no.row3, "one");
  EXPECT_EQ(no.file, kFile);
  EXPECT_FALSE(no.journalThere);
  EXPECT_EQ(no.kept, j);
}

TEST(JournalRecovery, TornAtEveryByteOfTheLastKeyGivesTheKeyBefore) {
  const std::string j = killedJournal();
  const size_t last = recordStart(j, 2);  // z's change, then its commit
  // Cut where z's records begin, the journal is whole up to y.
  const Start whole = startWith(j.substr(0, last), 'Y');
  EXPECT_EQ(whole.row3, "xyone");
  EXPECT_EQ(whole.row1, "Editing file a.txt");
  for (size_t cut = last + 1; cut < j.size(); ++cut) {
    const Start st = startWith(j.substr(0, cut), 'Y');
    EXPECT_EQ(st.row3, "xyone") << "cut at " << cut;
    EXPECT_EQ(st.row1, "The journal was damaged; what its whole records hold was recovered.") << cut;
    EXPECT_EQ(st.file, kFile);
  }
}

TEST(JournalRecovery, ASpoiledRecordInTheMiddleEndsTheText) {
  std::string j = killedJournal();
  j[recordStart(j, 4) + 6] ^= 0x40;  // y's change
  const Start st = startWith(j, 'Y');
  EXPECT_EQ(st.row3, "xone");
  EXPECT_EQ(st.row1, "The journal was damaged; what its whole records hold was recovered.");
  EXPECT_EQ(st.file, kFile);
}

TEST(JournalRecovery, AJournalWhoseEditorStillRunsIsLeftAlone) {
  const std::string j = killedJournal();
  const Start st = startWith(j, 0, [](Scenario& s) { s.host.runningProcesses = {100}; });
  EXPECT_EQ(st.row0.substr(0, 36), kTitle);
  EXPECT_EQ(st.row1, "a.txt is being edited by another ZU (pid 100).");
  EXPECT_EQ(st.row3, "one");
  EXPECT_EQ(st.file, kFile);
  EXPECT_TRUE(st.journalThere);

  // This editor's own changes go to a journal of its own beside the other one.
  Scenario s;
  keepJournals(s);
  s.host.runningProcesses = {100};
  writeTheFile(s);
  s.writeFile(kJournal, j);
  s.type("q");
  s.run({"a.txt"});
  EXPECT_EQ(s.readFile(kJournal), j);
  EXPECT_EQ(journalText(s.readFile(std::string(kJournal) + ".4242")), "qone\r\ntwo\r\n");
}

TEST(JournalRecovery, AFileChangedSinceGivesAnUnnamedText) {
  const std::string j = killedJournal();
  const Start st = startWith(j, 'Y', [](Scenario& s) { s.writeFile("a.txt", "changed\n"); });
  EXPECT_EQ(st.row1, "a.txt changed on disc since; the recovered text has no name.");
  EXPECT_EQ(st.row3, "xyzone");
  EXPECT_EQ(st.file, "changed\n");
  EXPECT_FALSE(st.journalThere);
  EXPECT_EQ(st.kept, j);
}

TEST(JournalRecovery, ALinkOrAnotherUsersJournalIsNeverRead) {
  const std::string j = killedJournal();
  const Start link = startWith("", 0, [&](Scenario& s) {
    s.writeFile("elsewhere", j);
    fs::create_symlink(s.path("elsewhere"), s.path(kJournal));
  });
  EXPECT_EQ(link.row1, ".a.txt.zu-journal is no journal of yours; it was left alone.");
  EXPECT_EQ(link.row3, "one");
  EXPECT_TRUE(link.journalThere);
  EXPECT_EQ(link.file, kFile);

  const Start foreign = startWith(j, 0, [](Scenario& s) { s.host.foreignJournals = kJournal; });
  EXPECT_EQ(foreign.row1, ".a.txt.zu-journal is no journal of yours; it was left alone.");
  EXPECT_EQ(foreign.row3, "one");
  EXPECT_TRUE(foreign.journalThere);
  EXPECT_EQ(foreign.file, kFile);
}

TEST(JournalRecovery, BytesThatAreNoJournalAreKeptAside) {
  for (const std::string& bytes : {std::string("not a journal"), killedJournal().substr(0, 20)}) {
    const Start st = startWith(bytes, 0);
    EXPECT_EQ(st.row1, "Damaged journal kept as .a.txt.zu-journal.kept; nothing could be recovered.");
    EXPECT_EQ(st.row3, "one");
    EXPECT_EQ(st.kept, bytes);
    EXPECT_EQ(st.file, kFile);
  }
}

}  // namespace
}  // namespace zu::test

namespace zu::test {
namespace {

TEST(JournalWriting, ASaveStartsItAfreshAndQuitRemovesIt) {
  Scenario s;
  keepJournals(s);
  s.writeFile("a.txt", kFile);
  s.type("x");
  s.run({"a.txt"});
  EXPECT_EQ(journalText(s.readFile(kJournal)), "xone\r\ntwo\r\n");
  EXPECT_EQ(fs::status(s.path(kJournal)).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  s.press(key::Esc).type("FU");
  s.resume();
  EXPECT_FALSE(s.fileExists(kJournal));
  s.type("y");
  s.resume();
  EXPECT_EQ(journalText(s.readFile(kJournal)), "xyone\r\ntwo\r\n");
  s.press(key::Esc).type("FQY");
  EXPECT_EQ(s.resume(), 0);
  EXPECT_FALSE(s.fileExists(kJournal));
  EXPECT_EQ(s.readFile("a.txt"), "xone\ntwo\n");
}

TEST(JournalWriting, AJournalThatCannotBeWrittenIsSaidOnce) {
  Scenario s;
  keepJournals(s);
  s.host.failJournalWrites = true;
  s.writeFile("a.txt", kFile);
  s.type("abc");
  s.run({"a.txt"});
  EXPECT_EQ(s.row(1).substr(0, 70), "Recovery journal cannot be written: unsaved changes are not protected.");
  s.type("def");
  s.resume();
  EXPECT_EQ(s.row(1).substr(0, 18), "Editing file a.txt");
  EXPECT_EQ(s.row(3).substr(0, 9), "abcdefone");
}

TEST(JournalWriting, PlacesBesideTheFileElseInTheStateDirectory) {
  {
    Scenario s;
    keepJournals(s);
    s.host.unwritableDirectories = s.directory;
    s.writeFile("a.txt", kFile);
    s.type("x");
    s.run({"a.txt"});
    EXPECT_FALSE(s.fileExists(kJournal));
    std::string escaped;
    for (char c : fs::canonical(s.directory).string() + "/a.txt") escaped += c == '/' ? '%' : c;
    EXPECT_EQ(journalText(s.readFile("state/" + escaped + ".zu-journal")), "xone\r\ntwo\r\n");
    EXPECT_EQ(fs::status(s.path("state")).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  {
    // An unnamed text.
    Scenario s;
    keepJournals(s);
    s.press(key::Enter).type("q");
    s.run();
    EXPECT_EQ(journalText(s.readFile("state/unnamed-4242-1.zu-journal")), "q");
  }
}

TEST(JournalWriting, AGrowingJournalStartsAgainFromACopy) {
  Scenario s;
  keepJournals(s);
  s.writeFile("a.txt", kFile);
  std::string typed;
  for (int i = 0; i < 200; ++i) typed += std::string(39, 'x') + "\r";
  s.type(typed);
  s.run({"a.txt"});
  const std::string j = s.readFile(kJournal);
  std::string text;
  for (int i = 0; i < 200; ++i) text += std::string(39, 'x') + "\r\n";
  EXPECT_EQ(journalText(j), text + "one\r\ntwo\r\n");
  EXPECT_LT(j.size(), 8010u + 65536u + 200u);
}

TEST(JournalRecovery, FileOtherAndEditOfferItToo) {
  const std::string j = killedJournal();
  for (const char* command : {"FO", "FE"}) {
    Scenario s;
    keepJournals(s);
    writeTheFile(s);
    s.writeFile(kJournal, j);
    s.writeFile("b.txt", "bee\n");
    s.press(key::Esc).type(command).type("a.txt");
    s.press(key::Enter).type("Y");
    s.run({"b.txt"});
    EXPECT_EQ(s.row(3).substr(0, 6), "xyzone") << command;
    EXPECT_EQ(s.row(1).substr(0, 18), "Editing file a.txt") << command;
    EXPECT_EQ(s.readFile("a.txt"), kFile);
  }
}

}  // namespace
}  // namespace zu::test
