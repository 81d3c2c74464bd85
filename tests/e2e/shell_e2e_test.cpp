// File Command in a real terminal: the user's shell runs on the terminal,
// and the editor comes back with its text, its directory and its terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/session_steps.h"

namespace zu::e2e {
namespace {

TEST(ShellE2E, CommandsRunAndTheEditorComesBackAsItWas) {
  const std::string dir = makeTempDir();
  std::ofstream(dir + "/a.txt", std::ios::binary) << "first line\r\nsecond line\r\n";
  SessionOptions o;
  o.directory = dir;
  o.args = {"a.txt"};
  // COMSPEC names the program that File Command starts; the next test points it at a path that
  // does not exist.
  o.env = {"COMSPEC=/bin/sh", "PS1=$ ", "ENV="};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  // Taken once the first screen is up, so these are the editor's own modes, not the ones found at
  // the start.
  const termios editorModes = s.modes();
  // Unsaved text, which must still be there when the shell ends.
  s.send("new ");
  menuItems(s, "FC");
  ASSERT_TRUE(s.waitForRowContaining(0, "Type exit to return to editor.")) << s.screenText();
  EXPECT_EQ(s.row(1).find_first_not_of(' '), std::string::npos) << "one blank line after the hint";
  EXPECT_FALSE(s.altScreen());
  // The terminal echoes the command as typed, with $((6*7)) in it, so 42 can only come from a
  // shell that ran it. The path of where.txt is absolute because cd / comes first.
  s.send("cd / && echo shell-says-$((6*7)) && pwd > " + dir + "/where.txt\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.screenText().find("shell-says-42") != std::string::npos; }))
      << s.screenText();
  s.send("exit\r");
  ASSERT_TRUE(s.waitForRowContaining(0, "ZU - Program Text Editor")) << s.screenText();
  ASSERT_TRUE(s.waitForRow(3, "new first line"));
  EXPECT_TRUE(s.altScreen());
  EXPECT_TRUE(sameModes(s.modes(), editorModes));
  // Proves that the shell really changed directory; without that the Update check below would show
  // nothing.
  EXPECT_EQ(fileText(dir + "/where.txt"), "/\n");

  // Update writes in the directory the editor was in, not the shell's.
  menuItems(s, "FU");
  ASSERT_TRUE(s.waitForRowContaining(1, "Editing file a.txt"));
  menuItems(s, "FQ");
  // A wait status of 0 means a normal exit with code 0.
  ASSERT_EQ(s.waitExit(), 0);
  EXPECT_EQ(fileText(dir + "/a.txt").substr(0, 14), "new first line");
  EXPECT_EQ(fileText(dir + "/a.BAK"), "first line\r\nsecond line\r\n");
  // Here the modes are those from before the editor started, unlike editorModes above.
  EXPECT_TRUE(sameModes(s.modes(), s.modesBefore()));
}

TEST(ShellE2E, AProgramThatCannotStartLeavesTheEditorAsItWas) {
  const std::string dir = makeTempDir();
  std::ofstream(dir + "/a.txt", std::ios::binary) << "text\r\n";
  SessionOptions o;
  o.directory = dir;
  o.args = {"a.txt"};
  o.env = {"COMSPEC=/no/such/shell"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(3, "text"));
  menuItems(s, "FC");
  ASSERT_TRUE(s.waitForRowContaining(1, "Error shelling to command processor.")) << s.screenText();
  // The text is still on the screen beside the error on row 1.
  EXPECT_EQ(s.row(3).substr(0, 4), "text");
  EXPECT_TRUE(s.altScreen());
  menuItems(s, "FQ");
  ASSERT_EQ(s.waitExit(), 0);
  EXPECT_TRUE(sameModes(s.modes(), s.modesBefore()));
}

// The editor in a job of its own under a job-control parent, as an
// interactive shell starts it, with a command processor that misbehaves:
// the editor always comes back to its screen, never stopped, and a SIGTERM
// meanwhile saves the text at once. After the editor, the terminal's own
// screen holds the hint only when a command processor ran.
TEST(ShellE2E, TheEditorComesBackWhateverTheCommandProcessorDoes) {
  struct Case {
    const char* what;
    const char* standIn;  // what the stand-in does; nullptr: COMSPEC names no file
    bool terminate;       // SIGTERM for the editor while the stand-in runs
    int row;              // then this row shows `shown`
    const char* shown;
  };
  const Case cases[] = {
      {"takes the terminal and dies by SIGKILL", "take-terminal-and-die", false, 0, "ZU - Program Text Editor"},
      {"stops itself", "stop", false, 0, "ZU - Program Text Editor"},
      {"ignores SIGTERM and sleeps", "ignore-term", true, 2, "stand-in sleeps"},
      {"does not exist", nullptr, false, 1, "Error shelling to command processor."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = makeTempDir();
    std::ofstream(dir + "/a.txt", std::ios::binary) << "text\n";
    SessionOptions o;
    o.directory = dir;
    o.args = {"a.txt"};
    o.env = {std::string("COMSPEC=") + (c.standIn != nullptr ? ZU_SHELL_STAND_IN : "/no/such/shell"),
             std::string("ZU_STAND_IN=") + (c.standIn != nullptr ? c.standIn : "")};
    o.ownProcessGroup = true;
    o.shownBefore = "the outer shell's screen\r\n";
    PtySession s(o);
    ASSERT_TRUE(s.waitForRow(3, "text")) << s.screenText();
    s.send("new ");
    ASSERT_TRUE(s.waitForRow(3, "new text")) << s.screenText();
    menuItems(s, "FC");
    ASSERT_TRUE(s.waitForRowContaining(c.row, c.shown))
        << s.screenText() << (s.programStopped() ? "the editor is stopped" : "the editor is not stopped");
    if (c.terminate) {
      kill(s.programPid(), SIGTERM);
      EXPECT_TRUE(s.waitUntil([&] { return fileText(dir + "/a.txt.save") == "new text\n"; }));
      const int status = s.waitExit();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
      EXPECT_EQ(fileText(dir + "/a.txt"), "text\n");
      continue;
    }
    EXPECT_FALSE(s.programStopped());
    EXPECT_TRUE(s.waitForRow(3, "new text")) << s.screenText();
    EXPECT_TRUE(s.altScreen());
    // The editor takes keys again and ends as it should.
    menuItems(s, "FS");
    ASSERT_EQ(s.waitExit(), 0) << s.screenText();
    EXPECT_EQ(fileText(dir + "/a.txt"), "new text\n");
    EXPECT_TRUE(sameModes(s.modes(), s.modesBefore()));
    if (c.standIn != nullptr) {
      EXPECT_TRUE(s.row(0).starts_with("Type exit to return to editor.")) << s.screenText();
    } else {
      EXPECT_TRUE(s.row(0).starts_with("the outer shell's screen")) << s.screenText();
      EXPECT_EQ(s.screenText().find("Type exit"), std::string::npos) << s.screenText();
    }
  }
}

}  // namespace
}  // namespace zu::e2e
