// The real program in a pseudo-terminal: the first screen, typing, scrolling,
// keys as terminals send them, the display refusal, and the terminal given
// back as it was found however the program ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "e2e/pty_session.h"
#include "e2e/session_steps.h"
#include "e2e/screen_grid.h"

namespace zu::e2e {
namespace {

// Compared with the whole of row 0, so the blank after the version counts.
constexpr const char* kTitle = "            ZU - Program Text Editor                                      V1.05 ";

std::string writeSample(const std::string& dir) {
  // 10 + 2 + 11 + 2 = 25 bytes, the CHARS=25 of the status line. The temporary stream closes at
  // the end of the statement, so the file is complete before a session starts.
  std::ofstream(dir + "/a.txt", std::ios::binary) << "first line\r\nsecond line\r\n";
  return dir;
}

SessionOptions sampleSession(const std::string& term = "xterm-256color") {
  SessionOptions o;
  // The directory stays in the returned options; a test that reads files back afterwards keeps
  // them in a variable.
  o.directory = writeSample(makeTempDir());
  o.args = {"a.txt"};
  o.term = term;
  return o;
}

bool rawModeOn(const termios& t) {
  // All six flags must be off: line editing, echo and signal keys, then flow control and CR to LF
  // translation on input, then output processing. With ICRNL left on, for example, Enter would
  // arrive as LF instead of CR.
  return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (t.c_iflag & (IXON | ICRNL)) == 0 && (t.c_oflag & OPOST) == 0;
}

// The first screen, drawn through each terminal type's own terminfo entry.
class FirstScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstScreen, TitleFileLineStatusAndText) {
  PtySession s(sampleSession(GetParam()));
  // The caret stands for the cursor and hides the character under it, so "^irst line" is "first
  // line" with the cursor on the f. In the second grid the J cells lie exactly under the title row
  // and the status fields.
  ASSERT_TRUE(screenBecomes(s, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file a.txt|
       INSERT    COL=1      LINE=1        CHARS=25       FREE=976256|
^irst line|
second line|
|
)", R"(
JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ|
|
       JJJJJJ    JJJJJ      JJJJJJ        JJJJJJJJ       JJJJJJJJJJJ|
|
|
|
)")) << s.screenText();
  EXPECT_TRUE(rawModeOn(s.modes()));
  // The parameter is a plain char pointer; without the string_view, != would compare addresses.
  if (std::string_view(GetParam()) != "vt100") {  // vt100 has no alternate screen
    EXPECT_TRUE(s.altScreen());
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, FirstScreen,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "xterm", "vt100"),
                         [](const auto& info) {
                           std::string n = info.param;
                           // Test names may hold only letters, digits and underscores, so
                           // "xterm-256color" becomes "xterm_256color".
                           for (char& c : n) if (c == '-') c = '_';
                           return n;
                         });

TEST(Terminal, TypingShowsInTheTextAndTheColumn) {
  PtySession s(sampleSession());
  // The text on row 3 shows that the editor is up before any key is sent.
  ASSERT_TRUE(s.waitForRow(3, "first line")) << s.screenText();
  s.send("xy");
  // Two characters move COL from 1 to 3 and CHARS from 25 to 27, and take 2 from FREE; CHARS and
  // FREE still add up to 976281.
  EXPECT_TRUE(screenBecomes(s, 2, R"(
       INSERT    COL=3      LINE=1        CHARS=27       FREE=976254|
xy^irst line|
second line|
)")) << s.screenText();
}

TEST(Terminal, PastedCharactersAndLineEnds) {
  PtySession s(sampleSession());
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  // A pasted line end is Enter; pasted UTF-8 characters go in and show as themselves.
  s.send("\x1b[200~\xc3\xa9\xe2\x96\x91\r\xe2\x98\xba\x1b[201~");
  // The CR in the paste splits the line: two characters stay on row 3, the third goes in front of
  // the old first line. The paste markers themselves leave nothing in the text.
  EXPECT_TRUE(screenBecomes(s, 3, R"(
é░|
☺^irst line|
second line|
)")) << s.screenText();
}

TEST(Terminal, PastedLinesSurviveTheRepeatFlush) {
  // Enter repeated flushes the type-ahead, but never pasted text.
  PtySession s(sampleSession());
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  // All seven line ends arrive in one burst, so a flush on repeated Enter would lose some of the
  // digits that follow.
  s.send("\x1b[200~1\r2\r3\r4\r5\r6\r7\r\x1b[201~");
  EXPECT_TRUE(screenBecomes(s, 3, R"(
1|
2|
3|
4|
5|
6|
7|
^irst line|
second line|
)")) << s.screenText();
}

TEST(Terminal, OneRowScroll) {
  SessionOptions o = sampleSession();
  // Only a.txt was written, so this name has no file and the text starts empty.
  o.args = {"new.txt"};
  PtySession s(o);
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=1")) << s.screenText();
  // One line at a time, as a user types: Enter is a command key, and the
  // repeat rule drops keys that are already waiting.
  for (int i = 1; i <= 25; ++i) {
    // The longest content is "L25" with its CR and the closing zero, 5 bytes.
    char line[8];
    std::snprintf(line, sizeof line, "L%02d\r", i);
    s.send(line);
    // The blank after the number keeps "LINE=2" from matching "LINE=20".
    ASSERT_TRUE(s.waitForRowContaining(2, "LINE=" + std::to_string(i + 1) + " ")) << s.screenText();
  }
  // The bottom row never holds the cursor's line: one line after it stays visible.
  EXPECT_TRUE(screenBecomes(s, 3, R"(
L06|
L07|
L08|
L09|
L10|
L11|
L12|
L13|
L14|
L15|
L16|
L17|
L18|
L19|
L20|
L21|
L22|
L23|
L24|
L25|
^|
|
)")) << s.screenText();
}

TEST(Terminal, ArrowSequenceIsNoEscape) {
  PtySession s(sampleSession());
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  s.send("\x1b[B");  // Down, all three bytes at once
  ASSERT_TRUE(s.waitForRowContaining(2, "LINE=2 ")) << s.screenText();
  // "second " is 7 characters, so Ctrl+Right lands on column 8. Up keeps the column, which in
  // "first line" is the i of "line". The title in row 0 shows that no sequence opened the menu.
  s.send("\x1b[1;5C\x1b[A");  // Ctrl+Right (to "line" of "second line"), Up
  EXPECT_TRUE(screenBecomes(s, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file a.txt|
       INSERT    COL=8      LINE=1        CHARS=25       FREE=976256|
first l^ne|
second line|
)")) << s.screenText();
}

TEST(Terminal, LoneEscapeOpensTheMenu) {
  PtySession s(sampleSession());
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  // No byte follows, so nothing but the wait can tell this Escape from the start of a key
  // sequence.
  s.send("\x1b");
  EXPECT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  EXPECT_EQ(s.row(3).substr(0, 10), "first line");
}

TEST(Terminal, UnknownSequenceBeepsAndTypesNothing) {
  PtySession s(sampleSession());
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  // Counted before the send, as the check is on the difference.
  int bells = s.bells();
  // The x is a marker: once it shows, the sequence before it has been dealt with and the bells can
  // be counted.
  s.send("\x1b[99;7~x");
  ASSERT_TRUE(s.waitForRowContaining(3, "xfirst line")) << s.screenText();
  EXPECT_EQ(s.bells(), bells + 1);
  EXPECT_EQ(s.row(0), kTitle);
}

// The flags of every descriptor the program holds on its terminal.
std::vector<int> terminalDescriptorFlags(pid_t pid) {
  std::vector<int> flags;
  std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::error_code ec;
    // The error code form does not throw; a descriptor whose link cannot be read is skipped below.
    std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
    // rfind from position 0 tests for a prefix, so descriptors on pipes, ordinary files and other
    // devices are passed over.
    if (ec || target.rfind("/dev/pts/", 0) != 0) continue;
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
    std::string key;
    while (info >> key) {
      if (key == "flags:") {
        std::string octal;
        info >> octal;
        // fdinfo gives the flags in octal: "04002" is read and write plus, on common Linux
        // systems, O_NONBLOCK. Read as decimal, the bits would be wrong.
        flags.push_back(std::stoi(octal, nullptr, 8));
      }
    }
  }
  return flags;
}

TEST(Terminal, ResizedTerminalIsDrawnAgain) {
  PtySession s(sampleSession());
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  // Rows come first, then columns. The larger terminal must show the same top rows as before.
  s.resize(30, 100);
  EXPECT_TRUE(screenBecomes(s, 0, R"(
            ZU - Program Text Editor                                      V1.05|
Editing file a.txt|
       INSERT    COL=1      LINE=1        CHARS=25       FREE=976256|
^irst line|
second line|
)")) << s.screenText();
  // Smaller than 80x25: the top-left part.
  s.resize(20, 40);
  // Exactly 40 columns: 12 blanks, the 24 characters of the name and 4 blanks, with the version
  // cut off.
  EXPECT_TRUE(s.waitForRow(0, "            ZU - Program Text Editor    ")) << s.screenText();
  EXPECT_TRUE(s.waitForRow(3, "first line")) << s.screenText();
  s.send("z");
  EXPECT_TRUE(s.waitForRow(3, "zfirst line")) << s.screenText();
  // The signal woke the key wait by making its read non-blocking; that is
  // undone, or the wait would spin.
  std::vector<int> flags = terminalDescriptorFlags(s.pid());
  // With no descriptors found, the loop below would pass without checking anything.
  ASSERT_FALSE(flags.empty());
  for (int f : flags) EXPECT_EQ(f & O_NONBLOCK, 0) << std::oct << f;
}

// A Linux text file: one line per LF on the screen, and after an edit and
// Save+exit the file is as it was apart from the edit, LF and no end mark.
TEST(Terminal, EditAnLFFileAndSaveIt) {
  SessionOptions o = sampleSession();
  std::ofstream(o.directory + "/run.sh", std::ios::binary) << "#!/bin/sh\necho one\necho two\n";
  o.args = {"run.sh"};
  PtySession s(o);
  // The file has 28 bytes, but CHARS is 31: each of the three LFs counts as two characters. FREE
  // is lower to match, and the two still add up to 976281.
  ASSERT_TRUE(screenBecomes(s, 1, R"(
Editing file run.sh|
       INSERT    COL=1      LINE=1        CHARS=31       FREE=976250|
^!/bin/sh|
echo one|
echo two|
|
)")) << s.screenText();
  s.send("\x1b[B\x1b[1;5C");  // Down, Ctrl+Right: before "one"
  // "echo " is 5 characters, so "one" starts at column 6.
  ASSERT_TRUE(s.waitForRowContaining(2, "COL=6 ")) << s.screenText();
  s.send("1 ");
  ASSERT_TRUE(s.waitForRow(4, "echo 1 one")) << s.screenText();
  s.send("\x1b");
  // The items wait for the menu, since a byte right after Escape would make an Alt key.
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("FS");
  int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fileText(o.directory + "/run.sh"), "#!/bin/sh\necho 1 one\necho two\n");
  // The backup takes the place of the extension, run.BAK and not run.sh.BAK, and holds the text
  // from before the edit.
  EXPECT_EQ(fileText(o.directory + "/run.BAK"), "#!/bin/sh\necho one\necho two\n");
}

// --- The display refusal ------------------------------------------------------

TEST(Refusal, OutputToAPipe) {
  PipeRun run = runWithPipe({});
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_NE(WEXITSTATUS(run.status), 0);
  // The whole output is compared, so not even a control sequence may reach the pipe before the
  // message. The line ends with LF and then CR.
  EXPECT_EQ(run.output, "*** ZU requires 80X25 video display mode ***\n\r");
}

TEST(Refusal, TerminalSmallerThan80x25) {
  // Each pair is one short in one direction only, so each limit is tested by itself.
  for (auto [rows, cols] : {std::pair{24, 80}, std::pair{25, 79}}) {
    SessionOptions o = sampleSession();
    o.rows = rows;
    o.cols = cols;
    PtySession s(o);
    int status = s.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(s.screenText().find("*** ZU requires 80X25 video display mode ***"), std::string::npos) << s.screenText();
    EXPECT_TRUE(sameModes(s.modes(), s.modesBefore()));
    EXPECT_FALSE(s.altScreen());
  }
}

// --- The terminal given back ------------------------------------------------

void expectTerminalGivenBack(const PtySession& s) {
  EXPECT_TRUE(sameModes(s.modes(), s.modesBefore())) << "terminal modes differ from those found";
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.cursorVisible());
  const std::string& out = s.output();
  // The last switch of each kind counts, as the mode may go on and off more than once in a
  // session.
  size_t on = out.rfind("\x1b[?2004h");
  size_t off = out.rfind("\x1b[?2004l");
  ASSERT_NE(on, std::string::npos);
  // npos is the largest size_t, so without this check a missing "off" would pass the comparison
  // below.
  ASSERT_NE(off, std::string::npos);
  EXPECT_GT(off, on) << "bracketed paste left on";
}

TEST(Ending, FileQuit) {
  PtySession s(sampleSession());
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  s.send("\x1b");
  ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
  s.send("F");
  // Q is sent only once the File menu shows its Quit item.
  ASSERT_TRUE(s.waitForRowContaining(0, "Quit")) << s.screenText();
  s.send("Q");
  int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectTerminalGivenBack(s);
}

struct SignalCase {
  const char* name;
  int sig;
  bool killed;     // ends by the signal itself
  int exitStatus;  // otherwise
};

// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EndingBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingBySignal, TerminalGivenBack) {
  const SignalCase& c = GetParam();
  PtySession s(sampleSession());
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  // If the modes had never been changed, finding them restored at the end would prove nothing.
  ASSERT_TRUE(rawModeOn(s.modes()));
  kill(s.pid(), c.sig);
  int status = s.waitExit();
  ASSERT_NE(status, -1) << "still running";
  if (c.killed) {
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // The parent must see the death by the very signal that was sent, not an ordinary exit after
    // the clean-up.
    EXPECT_EQ(WTERMSIG(status), c.sig);
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
  }
  expectTerminalGivenBack(s);
}

// The fault signals are sent with kill like the others, so no real fault has to be provoked.
INSTANTIATE_TEST_SUITE_P(Signals, EndingBySignal,
                         ::testing::Values(SignalCase{"SIGSEGV", SIGSEGV, true, 0}, SignalCase{"SIGABRT", SIGABRT, true, 0},
                                           SignalCase{"SIGBUS", SIGBUS, true, 0}, SignalCase{"SIGFPE", SIGFPE, true, 0},
                                           SignalCase{"SIGTERM", SIGTERM, true, 0},
                                           SignalCase{"SIGHUP", SIGHUP, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ending, TerminateSavesTheModifiedText) {
  SessionOptions o = sampleSession();
  PtySession s(o);
  ASSERT_TRUE(s.waitForRow(3, "first line"));
  s.send("q");
  // The change must be in the text before the signal arrives, or there would be nothing to save.
  ASSERT_TRUE(s.waitForRowContaining(3, "qfirst line")) << s.screenText();
  kill(s.pid(), SIGTERM);
  int status = s.waitExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  expectTerminalGivenBack(s);
  EXPECT_EQ(fileText(o.directory + "/a.txt.save").substr(0, 11), "qfirst line");
  // The save goes to a file of its own; a.txt keeps its old bytes.
  EXPECT_EQ(fileText(o.directory + "/a.txt"), "first line\r\nsecond line\r\n");
}


// Two modified file buffers, the parked one below the active text (just
// opened) or above it (switched back once): a hang-up saves both.
TEST(Ending, HangUpSavesBothFileBuffers) {
  for (bool switchedBack : {false, true}) {
    // Adds the value of this pass to failure messages, as both passes run the same lines.
    SCOPED_TRACE(switchedBack);
    SessionOptions o = sampleSession();
    std::ofstream(o.directory + "/b.txt", std::ios::binary) << "other file\r\n";
    PtySession s(o);
    ASSERT_TRUE(s.waitForRow(3, "first line"));
    // Escape is the last byte sent, so it still counts as Escape alone.
    s.send("q\x1b");
    ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
    s.send("FO");
    ASSERT_TRUE(s.waitForRowContaining(0, "Edit what file?")) << s.screenText();
    s.send("b.txt\r");
    ASSERT_TRUE(s.waitForRow(3, "other file")) << s.screenText();
    s.send("r");
    ASSERT_TRUE(s.waitForRow(3, "rother file")) << s.screenText();
    if (switchedBack) {
      s.send("\x1b");
      ASSERT_TRUE(s.waitForRowContaining(0, "Adjust  Block")) << s.screenText();
      s.send("FO");
      // This time File Open is given no name: with two files open it goes to the other one, and
      // the edit made there earlier is still in place.
      ASSERT_TRUE(s.waitForRow(3, "qfirst line")) << s.screenText();
    }
    kill(s.pid(), SIGHUP);
    int status = s.waitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    expectTerminalGivenBack(s);
    // 11 + 2 + 11 = 24 bytes: the edited first line, CR LF and the second line. What follows them
    // is not compared.
    EXPECT_EQ(fileText(o.directory + "/a.txt.save").substr(0, 24), "qfirst line\r\nsecond line");
    EXPECT_EQ(fileText(o.directory + "/b.txt.save").substr(0, 11), "rother file");
    EXPECT_EQ(fileText(o.directory + "/a.txt"), "first line\r\nsecond line\r\n");
    EXPECT_EQ(fileText(o.directory + "/b.txt"), "other file\r\n");
  }
}

}  // namespace
}  // namespace zu::e2e
