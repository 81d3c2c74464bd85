// File Command: the command processor runs with the text area compacted, and
// everything comes back as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "state/editor.h"
#include "support/scenario.h"
#include "text/gap_buffer.h"

namespace zu::test {
namespace {

// The shell is a callback that inspects the editor's memory in mid-run, so the compacted text can
// be checked against the text, cursor and marker found after the return.
TEST(Shell, RunsTheCommandProcessorAndRestoresEverything) {
  Scenario s;
  s.writeFile("t.txt", "alpha\r\nbeta\r\ngamma\r\n");
  // The callback changes to this directory by a relative name, so it must exist before the run.
  mkdir(s.path("sub").c_str(), 0755);
  std::string seenDuringRun;
  s.host.onExecute = [&s, &seenDuringRun](const char*) {
    // The gap lies at the top of the text area: the text after the cursor
    // follows the text before it directly.
    const GapBuffer& t = s.ed.text;
    const char* m = reinterpret_cast<const char*>(s.ed.memory.data());
    // The text starts one byte after textBase, and gapStart is the first byte past the text before
    // the cursor. The 6 takes in what follows the cursor: "mma", CR, LF and the closing 0x1A.
    seenDuringRun.assign(m + t.textBase.at + 1, m + t.gapStart.at + 6);
    s.host.dosChangeDirectory("sub");  // the user changes directory in the shell
    return DosResult{};
  };
  // The literals are split because D, F and C are hex digits and would otherwise be read as part
  // of the \x1b escape.
  s.press(key::Down).press(key::Right, 2).type("\x1b" "DM").press(key::Down).type("X");
  s.type("\x1b" "FC");
  s.run({"t.txt"});
  ASSERT_EQ(s.host.executed.size(), 1u);
  EXPECT_EQ(s.host.executed[0], "/bin/sh");
  EXPECT_EQ(seenDuringRun, "alpha\r\nbeta\r\ngaXmma\r\n\x1A");
  EXPECT_EQ(s.host.printed, "Type exit to return to editor.\r\n\n");
  EXPECT_EQ(s.host.consoleClears, 1);
  EXPECT_EQ(s.host.directory, s.directory) << "the directory is the one before the shell";
  EXPECT_EQ(s.text(), "alpha\r\nbeta\r\ngaXmma\r\n");
  EXPECT_EQ(s.cursorIndex(), 16);
  // Marker offsets count from textBase, so the first character is 1: the marker set at index 9 is
  // stored as 10.
  EXPECT_EQ(s.ed.active.markerOffset, 10);
  EXPECT_EQ(checkInvariants(s.ed), "");
  EXPECT_EQ(s.host.beeps, 0);
  // The full 80 columns are compared, so anything left on the row after the shell would show.
  EXPECT_EQ(s.row(4), "beta" + std::string(76, ' '));
  EXPECT_EQ(s.row(5).substr(0, 6), "gaXmma");
}

TEST(Shell, Failures) {
  struct Case {
    const char* what;
    bool noComspec;
    DosResult check;      // what asking whether the program can start gives
    DosResult run;        // what starting the program gives
    bool loseDirectory;
    const char* message;
    int runs;
    int clears;           // of the terminal's own screen
  };
  DosResult missing;
  missing.value = -1;
  missing.error = kDosFileNotFound;
  DosResult memory;
  memory.value = -1;
  memory.error = kDosInsufficientMemory;
  DosResult device;
  device.value = -1;
  device.error = kDosGeneralFailure;
  device.deviceFailure = true;
  const Case cases[] = {
      {"no COMSPEC", true, {}, {}, false, "No COMSPEC in environment string.", 0, 0},
      // The terminal's screen is left as it was for a program that is not there.
      {"no such program", false, missing, {}, false, "Error shelling to command processor.", 0, 0},
      // One that fails to start after all: the hint is cleared again.
      {"cannot start", false, {}, missing, false, "Error shelling to command processor.", 1, 2},
      {"no memory", false, {}, memory, false, "Insufficient memory.", 1, 2},
      {"device failure", false, {}, device, false, "Drive not ready.", 1, 2},
      {"directory removed meanwhile", false, {}, {}, true, "Error re-setting the default directory.", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.writeFile("t.txt", "one\r\ntwo\r\n");
    if (c.noComspec) s.host.env.clear();
    s.host.programCheck = c.check;
    s.host.onExecute = [&c](const char*) { return c.run; };
    s.host.failChangeDirectory = c.loseDirectory;
    s.press(key::Down).type("y\x1b" "FC");
    s.run({"t.txt"});
    EXPECT_EQ(s.row(1).substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(s.host.beeps, 1);
    EXPECT_EQ(static_cast<int>(s.host.executed.size()), c.runs);
    EXPECT_EQ(s.host.consoleClears, c.clears);
    EXPECT_EQ(s.host.printed.empty(), c.runs == 0) << "the hint only for a program that can start";
    EXPECT_EQ(s.text(), "one\r\nytwo\r\n");
    EXPECT_EQ(checkInvariants(s.ed), "");
  }
}

// Ended while the command processor runs (a hang-up, SIGTERM): the texts of
// both file buffers are saved as they stand, although the text area lies
// compacted for the command processor. The area is small, so that the
// compaction moves the text over its own former place.
TEST(Shell, EndedDuringTheShellSavesBothTexts) {
  std::string lines;
  for (int i = 1000; i < 2500; ++i) lines += "line " + std::to_string(i) + "\r\n";
  Scenario s;
  s.writeFile("a.txt", lines);
  s.writeFile("b.txt", "one\ntwo\n");
  s.host.onExecute = [&s](const char*) -> DosResult {
    s.host.hangUp();
    throw ScriptedHost::ScriptExhausted{};  // the process ends there
  };
  s.type("\x1b" "FOb.txt\r").press(key::Down).type("x");
  s.type("\x1b" "FO").press(key::Down).type("new ");  // back to a.txt, b.txt parked above it
  s.type("\x1b" "FC");
  s.run({"a.txt", "/M20"});
  ASSERT_EQ(s.host.executed.size(), 1u);
  EXPECT_EQ(s.readFile("b.txt.save"), "one\nxtwo\n");
  EXPECT_EQ(s.readFile("a.txt.save"), lines.substr(0, 11) + "new " + lines.substr(11));
  EXPECT_EQ(s.host.terminationReport,
            "The text of a.txt was saved in a.txt.save\nThe text of b.txt was saved in b.txt.save\n");
}

TEST(Shell, DisplayGoneAfterTheShellSavesTheTextBeforeEnding) {
  Scenario s;
  s.writeFile("t.txt", "one\r\n");
  s.host.onExecute = [&s](const char*) {
    s.host.equipment = kEquipNone;  // the terminal was made too small
    return DosResult{};
  };
  s.type("new \x1b" "FC");
  // No exit command is typed: the editor ends by itself with code 2 once the display is unusable.
  EXPECT_EQ(s.run({"t.txt"}), 2);
  EXPECT_EQ(s.readFile("t.txt.save"), "new one\r\n");  // a DOS file without end mark
  // The edit goes only to the .save file; the file itself keeps its former content.
  EXPECT_EQ(s.readFile("t.txt"), "one\r\n");
  EXPECT_NE(s.host.printed.find("*** ZU requires 80X25 video display mode ***"), std::string::npos);
}

}  // namespace
}  // namespace zu::test
