// The real program and the ways a save or a session can be cut short: a
// write past the file-size limit, and every signal whose default would end
// the process sent from outside. The text is never lost and the terminal is
// always given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "e2e/session_steps.h"

namespace zu::e2e {
namespace {

void expectTerminalGivenBack(const PtySession& s) {
  EXPECT_TRUE(sameModes(s.modes(), s.modesBefore())) << "terminal modes differ from those found";
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.cursorVisible());
}

// A write past the limit is a failed write: the program goes on, the file
// on disc is as it was, and the text can still be saved elsewhere.
TEST(SafeSaveEndToEnd, AWritePastTheFileSizeLimitIsAFailedWrite) {
  SessionOptions o;
  o.directory = makeTempDir();
  std::string former;
  for (int i = 0; i < 100; ++i) former += "line " + std::to_string(i) + " of the former version\r\n";
  std::ofstream(o.directory + "/a.txt", std::ios::binary) << former;
  o.args = {"a.txt"};
  o.fileSizeLimit = 1024;
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(3, "line 0 of")) << s.screenText();
  s.send("x");
  ASSERT_TRUE(s.waitForRowContaining(3, "xline 0")) << s.screenText();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("FU");
  ASSERT_TRUE(s.waitForRowContaining(1, "Error writing to file.")) << s.screenText();
  EXPECT_FALSE(s.exited());
  EXPECT_EQ(fileText(o.directory + "/a.txt"), former);
  // Nothing of the failed save is left; beside the file only its recovery journal.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(o.directory)) {
    if (e.path().filename() != ".a.txt.zu-journal") names.push_back(e.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
  // Still running and still editing: Quit with Yes ends it normally.
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("FQ");
  ASSERT_TRUE(s.waitForRowContaining(0, "No")) << s.screenText();
  s.send("Y");
  int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectTerminalGivenBack(s);
}

// A file with a second hard link, past the file-size limit, saved twice:
// each failed Update says the file is incomplete and the .BAK still holds
// the complete former version, which the second never replaces.
TEST(SafeSaveEndToEnd, TwoFailedUpdatesOfAHardLinkedFileKeepTheFormerVersion) {
  SessionOptions o;
  o.directory = makeTempDir();
  const std::string former(700, 'o');
  std::ofstream(o.directory + "/f.txt", std::ios::binary) << former;
  std::filesystem::create_hard_link(o.directory + "/f.txt", o.directory + "/g.txt");
  std::ofstream(o.directory + "/more.txt", std::ios::binary) << std::string(2000, 'm');
  o.args = {"f.txt"};
  o.fileSizeLimit = 1024;
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(3, "ooo")) << s.screenText();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("FMmore.txt\r");
  ASSERT_TRUE(s.waitForRowContaining(3, "mmm")) << s.screenText();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    s.send("\x1b");
    ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
    s.send("FU");
    ASSERT_TRUE(s.waitForRowContaining(1, "Error writing to file. File incomplete; former version in .BAK."))
        << attempt << s.screenText();
    EXPECT_EQ(fileText(o.directory + "/f.BAK"), former) << attempt;
    EXPECT_EQ(std::filesystem::hard_link_count(o.directory + "/f.txt"), 2u) << attempt;
    s.send(" ");  // the message goes at the next key
    ASSERT_TRUE(s.waitForRowContaining(3, "mmm")) << s.screenText();
  }
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("FQ");
  ASSERT_TRUE(s.waitForRowContaining(0, "No")) << s.screenText();
  s.send("Y");
  ASSERT_TRUE(WIFEXITED(s.waitExit()));
  expectTerminalGivenBack(s);
}

// Another program appends to the file while it is edited: Update asks, No
// keeps that program's line, Yes saves and keeps it in the .BAK.
TEST(SafeSaveEndToEnd, AFileChangedOnDiscIsNotOverwrittenUnasked) {
  SessionOptions o;
  o.directory = makeTempDir();
  std::ofstream(o.directory + "/a.txt", std::ios::binary) << "one\n";
  o.args = {"a.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(3, "one")) << s.screenText();
  s.send("x");
  ASSERT_TRUE(s.waitForRowContaining(3, "xone")) << s.screenText();
  std::ofstream(o.directory + "/a.txt", std::ios::app) << "theirs\n";
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("FU");
  ASSERT_TRUE(s.waitForRowContaining(0, "File changed on disc since it was read. Overwrite? (N/Y)")) << s.screenText();
  s.send("n");
  ASSERT_TRUE(s.waitForRowContaining(0, "Command  Edit")) << s.screenText();  // back in the File menu
  EXPECT_EQ(fileText(o.directory + "/a.txt"), "one\ntheirs\n");
  s.send("U");
  ASSERT_TRUE(s.waitForRowContaining(0, "File changed on disc since it was read. Overwrite? (N/Y)")) << s.screenText();
  s.send("Y");
  ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
  EXPECT_EQ(fileText(o.directory + "/a.txt"), "xone\n");
  EXPECT_EQ(fileText(o.directory + "/a.BAK"), "one\ntheirs\n");
}

struct SignalCase {
  const char* name;
  int sig;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalFromOutside : public ::testing::TestWithParam<SignalCase> {};

// The modified text goes to its .save file, the terminal is given back, the
// report says where the text went, and the program ends by the signal.
TEST_P(SignalFromOutside, SavesTheTextThenEndsAsTheSignalWould) {
  const SignalCase& c = GetParam();
  SessionOptions o;
  o.directory = makeTempDir();
  std::ofstream(o.directory + "/a.txt", std::ios::binary) << "first line\r\n";
  o.args = {"a.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  s.send("q");
  ASSERT_TRUE(s.waitForRowContaining(3, "qfirst line")) << s.screenText();
  kill(s.pid(), c.sig);
  int status = s.waitExit();
  ASSERT_NE(status, -1) << "still running";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), c.sig);
  expectTerminalGivenBack(s);
  EXPECT_EQ(fileText(o.directory + "/a.txt.save"), "qfirst line\r\n");  // DOS form kept, no end mark added
  EXPECT_EQ(fileText(o.directory + "/a.txt"), "first line\r\n");
  // The report comes after the terminal was given back (paste mode off).
  const std::string& out = s.output();
  size_t report = out.find("The text of a.txt was saved in a.txt.save");
  ASSERT_NE(report, std::string::npos) << out;
  EXPECT_GT(report, out.rfind("\x1b[?2004l"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalFromOutside,
    ::testing::Values(SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGQUIT", SIGQUIT},
                      SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGUSR1", SIGUSR1}, SignalCase{"SIGUSR2", SIGUSR2},
                      SignalCase{"SIGALRM", SIGALRM}, SignalCase{"SIGVTALRM", SIGVTALRM},
                      SignalCase{"SIGPROF", SIGPROF}, SignalCase{"SIGXCPU", SIGXCPU}, SignalCase{"SIGSYS", SIGSYS},
                      SignalCase{"SIGTRAP", SIGTRAP}, SignalCase{"SIGPWR", SIGPWR}, SignalCase{"SIGIO", SIGIO},
                      SignalCase{"SIGSEGV", SIGSEGV}, SignalCase{"SIGABRT", SIGABRT},
                      SignalCase{"SIGRTMIN", SIGRTMIN}, SignalCase{"SIGRTMAX", SIGRTMAX}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGPIPE and SIGXFSZ never end the program: a write that meets them fails.
TEST(SafeSaveEndToEnd, PipeAndFileSizeSignalsAreIgnored) {
  SessionOptions o;
  o.directory = makeTempDir();
  std::ofstream(o.directory + "/a.txt", std::ios::binary) << "first line\r\n";
  o.args = {"a.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  kill(s.pid(), SIGPIPE);
  kill(s.pid(), SIGXFSZ);
  s.send("q");
  ASSERT_TRUE(s.waitForRowContaining(3, "qfirst line")) << s.screenText();
  EXPECT_FALSE(s.exited());
  kill(s.pid(), SIGTERM);
  EXPECT_NE(s.waitExit(), -1);
}

}  // namespace
}  // namespace zu::e2e
