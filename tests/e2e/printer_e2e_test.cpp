// Block Print through the real program: the job goes to a stand-in `lpr`,
// first on PATH, that records what it reads and can be told to refuse the
// job; without any lpr the printer is not ready.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/session_steps.h"

namespace zu::e2e {
namespace {

constexpr const char* kTitle = "            ZU - Program Text Editor                                      V1.05 ";

// A directory with a.txt and, in bin/, a stand-in lpr that appends "<job>"
// and its input to `jobs`; with `waits` it then waits until the file
// `release` exists (a slow spooler); with `refuse` it also writes to its
// standard error and exits with status 1.
struct PrintSetup {
  std::string dir = makeTempDir();

  explicit PrintSetup(bool withLpr, bool refuse = false, bool waits = false) {
    std::ofstream(dir + "/a.txt", std::ios::binary) << "ab\tc\r\n\td\r\nend\r\n";
    ::mkdir((dir + "/bin").c_str(), 0700);
    if (!withLpr) return;
    std::string script = dir + "/bin/lpr";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "{ printf '<job>'; cat; } >> '" << dir << "/jobs'\n"
                          << (waits ? "while [ ! -e '" + dir + "/release' ]; do sleep 0.05; done\n" : std::string())
                          << (refuse ? "echo 'lpr: The printer or class does not exist.' >&2\nexit 1\n" : "exit 0\n");
    ::chmod(script.c_str(), 0700);
  }

  SessionOptions session() const {
    SessionOptions o;
    o.directory = dir;
    o.args = {"a.txt"};
    const char* path = std::getenv("PATH");
    // Without a stand-in the search path holds nothing else either: no lpr.
    o.env = {"PATH=" + dir + "/bin" + (std::ifstream(dir + "/bin/lpr") ? std::string(":") + (path ? path : "") : "")};
    return o;
  }
  std::string jobs() const { return fileText(dir + "/jobs"); }
};

// Marker at the start of the text, cursor at the start of line 3: the block
// is the first two lines. Then Block Print.
void printFirstTwoLines(PtySession& s) {
  ASSERT_TRUE(s.waitForRowContaining(3, "ab      c")) << s.screenText();
  s.send("\x1b[B\x1b[B");
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=3")) << s.screenText();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("BP");
}

TEST(Printer, BlockPrintSendsOneJobToLprWithTabsExpanded) {
  PrintSetup p(true);
  PtySession s(p.session());
  printFirstTwoLines(s);
  ASSERT_TRUE(s.waitForRow(0, kTitle)) << s.screenText();
  EXPECT_EQ(p.jobs(), "<job>\n\rab      c\r\n        d\r\n\n\r");
  EXPECT_TRUE(s.waitForRowContaining(1, "Editing file a.txt")) << s.screenText();

  // A second Print is a second job.
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("BP");
  ASSERT_TRUE(s.waitForRow(0, kTitle)) << s.screenText();
  EXPECT_EQ(p.jobs(), "<job>\n\rab      c\r\n        d\r\n\n\r<job>\n\rab      c\r\n        d\r\n\n\r");
}

// While the spooler takes its time the screen says so: "WAIT ....." on the
// title row, the Block menu gone.
TEST(Printer, WaitIsShownWhileTheSpoolerTakesTheJob) {
  PrintSetup p(true, false, true);
  PtySession s(p.session());
  printFirstTwoLines(s);
  ASSERT_TRUE(s.waitUntil([&] { return p.jobs() == "<job>\n\rab      c\r\n        d\r\n\n\r"; }));
  EXPECT_TRUE(s.waitForRow(0, "WAIT .....")) << s.screenText();
  std::ofstream(p.dir + "/release") << "";
  ASSERT_TRUE(s.waitForRow(0, kTitle)) << s.screenText();
  EXPECT_TRUE(s.waitForRowContaining(1, "Editing file a.txt")) << s.screenText();
}

TEST(Printer, ARefusedJobOrNoSpoolerIsAPrinterNotReady) {
  for (bool withLpr : {true, false}) {
    SCOPED_TRACE(withLpr ? "refusing spooler" : "no spooler");
    PrintSetup p(withLpr, true);
    PtySession s(p.session());
    printFirstTwoLines(s);
    ASSERT_TRUE(s.waitForRowContaining(1, "Printer not ready.")) << s.screenText();
    // The Block menu stays open, with a beep; the spooler's message never
    // reaches the screen.
    EXPECT_TRUE(s.waitForRowContaining(0, "Append  Copy  Delete")) << s.screenText();
    EXPECT_TRUE(s.waitUntil([&] { return s.bells() >= 1; })) << s.screenText();
    EXPECT_EQ(s.screenText().find("lpr:"), std::string::npos) << s.screenText();
    if (withLpr) {
      EXPECT_EQ(p.jobs(), "<job>\n\rab      c\r\n        d\r\n\n\r");
    }
    // Escape leaves the menu; the text is as it was.
    s.send("\x1b");
    ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
    s.send("\x1b");
    EXPECT_TRUE(s.waitForRow(0, kTitle)) << s.screenText();
    EXPECT_EQ(s.row(3).substr(0, 10), "ab      c ");
  }
}

}  // namespace
}  // namespace zu::e2e
