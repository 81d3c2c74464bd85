// Start-up: the command line, the memory plan and its refusal, the display
// refusal, --help and --version, and the first screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "startup/startup.h"
#include "support/editor_fixture.h"
#include "support/scenario.h"
#include "support/screen_expect.h"

namespace zu::test {

namespace {

struct Parsed {
  int32_t request;
  std::string name;
  bool stripHighBit;
};

// Runs readArguments alone on a new editor, with "zu" put in front as the program name. The
// default request passed in is the 1,000,000 bytes less the shell's reserve, so a case without /M
// or /A gets it back unchanged.
Parsed parse(std::vector<const char*> args) {
  ScriptedHost host(1000000);
  Editor ed(host);
  args.insert(args.begin(), "zu");
  int32_t request = readArguments(ed, static_cast<int>(args.size()), args.data(), 1000000 - kShellReserve);
  // strnlen stops at the field's end, because a name that fills the field has no terminating zero.
  return Parsed{request, std::string(ed.active.name.data(), strnlen(ed.active.name.data(), kNameSize)),
                ed.files.stripHighBit};
}

}  // namespace

TEST(CommandLine, OptionsAndFileNames) {
  struct Case { std::vector<const char*> args; int32_t request; const char* name; bool strip; };
  const int32_t plain = 981000;  // 1,000,000 available less the shell's reserve
  // /M n asks for n * 1000 + 4716 bytes, with n raised to at least 20: 40 gives 44,716, 64 gives
  // 68,716 and 5 gives 24,716. /A asks for all 1,000,000 bytes, reserve included, and wins over /M
  // in either order. Of two file names the first is kept.
  const Case cases[] = {
      {{}, plain, "", false},
      {{"/m40"}, 44716, "", false},
      {{"-M40"}, 44716, "", false},
      {{"/M64", "notes.txt"}, 68716, "notes.txt", false},
      {{"notes.txt", "/M64"}, 68716, "notes.txt", false},
      {{"/M5"}, 24716, "", false},
      {{"/M0"}, 24716, "", false},
      {{"/M"}, 24716, "", false},
      {{"/M-5"}, 24716, "", false},
      {{"/M 64"}, 68716, "", false},
      {{"/M99999"}, 24716, "", false},       // too big for the reader: n keeps 0, raised to 20
      {{"/M1,2"}, 24716, "", false},         // one number asked for: too many
      {{"/M40", "/M99999"}, 44716, "", false},  // a refused number keeps the earlier one
      {{"/M40", "/M64"}, 68716, "", false},
      {{"/A", "/M40"}, 1000000, "", false},
      {{"/M40", "/a"}, 1000000, "", false},
      {{"-a", "-m40"}, 1000000, "", false},
      {{"/D"}, plain, "", true},
      {{"-d"}, plain, "", true},
      {{"/"}, plain, "", false},
      {{"-X"}, plain, "", false},            // unknown options are ignored
      {{"-Mx"}, 24716, "", false},           // '-' always means an option
      {{"/etc/hosts"}, plain, "/etc/hosts", false},
      {{"/Mx"}, plain, "/Mx", false},        // not an option form: a file name
      {{"/X"}, plain, "/X", false},
      {{"/Ad"}, plain, "/Ad", false},
      {{"/m40/notes"}, plain, "/m40/notes", false},
      {{"one.txt", "two.txt"}, plain, "one.txt", false},
      {{"/D", "/tmp/a b.txt", "/A"}, 1000000, "/tmp/a b.txt", true},
  };
  for (const Case& c : cases) {
    // EXPECT goes on after a failure, so the label names the arguments of the case that failed.
    std::string label;
    for (const char* a : c.args) label += std::string(a) + " ";
    Parsed p = parse(c.args);
    EXPECT_EQ(p.request, c.request) << label;
    EXPECT_EQ(p.name, c.name) << label;
    EXPECT_EQ(p.stripHighBit, c.strip) << label;
  }
}

TEST(CommandLine, NameFieldHolds69Characters) {
  std::string fits(69, 'n');
  Parsed p = parse({fits.c_str()});
  EXPECT_EQ(p.name, fits);
  // A longer name fills the whole field without a terminating zero, which
  // the loader's name check refuses.
  std::string tooLong(75, 'n');
  p = parse({tooLong.c_str()});
  EXPECT_EQ(p.name, std::string(70, 'n'));
}

// A setup count of 0 shows that both options return before the console is set up, so there is
// nothing to restore. The second run shows that --version also works after a file name.
TEST(Startup, HelpAndVersionPrintAndExitAtOnce) {
  Scenario s;
  EXPECT_EQ(s.run({"--help"}), 0);
  EXPECT_NE(s.host.printed.find("Usage: zu [file] [/M n] [/A] [/D]"), std::string::npos) << s.host.printed;
  EXPECT_EQ(s.host.setupCount, 0);

  Scenario v;
  EXPECT_EQ(v.run({"notes.txt", "--version"}), 0);
  EXPECT_EQ(v.host.printed, "V1.05\n");
  EXPECT_EQ(v.host.setupCount, 0);
}

// The default request is 24,000 - 19,000 = 5000 bytes, below the minimum of 5716. The refusal
// comes after the console setup, hence one setup and one restore.
TEST(Startup, TooLittleMemoryIsRefusedWithStatus1) {
  Scenario s(24000);  // R = 5000 < 5716
  EXPECT_EQ(s.run({"notes.txt"}), kExitNoMemory);
  EXPECT_EQ(s.host.printed, "***Insufficient memory for ZU***\n\r");
  EXPECT_EQ(s.host.setupCount, 1);
  EXPECT_EQ(s.host.restoreCount, 1);
  EXPECT_EQ(s.host.rowText(0), std::string(80, ' ')) << "the restore clears the title line";

  // /A on the same machine starts with a text area of 19,284 bytes.
  Scenario a(24000);
  // /A gives up the reserve: 24,000 - 4716 leaves 19,284 bytes, and an empty text shows FREE three
  // lower.
  a.run({"/A", "notes.txt"});
  EXPECT_TRUE(a.exhausted);
  EXPECT_EQ(a.host.printed, "");
  EXPECT_EQ(a.cells(2, 57, 67), "FREE=19281 ");

  // The smallest request that starts: 5716 bytes, 1000 of them text area.
  Scenario m(5716);
  m.run({"/a", "notes.txt"});
  EXPECT_TRUE(m.exhausted);
  EXPECT_EQ(m.cells(2, 57, 67), "FREE=997   ");
}

// The cut goes to all 100,000 bytes and not to 81,000: an explicit /M may take the shell's
// reserve.
TEST(Startup, RequestLargerThanAvailableIsCut) {
  Scenario s(100000);
  s.run({"/M500", "notes.txt"});  // asks for 504,716 bytes
  EXPECT_TRUE(s.exhausted);
  EXPECT_EQ(s.ed.request, 100000);
  EXPECT_EQ(s.host.printed, "");
}

// Each value gets a new scenario, since the setup and restore counts must be exactly 1. A
// monochrome 80-column display is accepted, with colour off.
TEST(Startup, NoEightyColumnDisplayIsRefused) {
  for (uint8_t equipment : {kEquipNone, uint8_t{0x10}}) {
    Scenario s;
    s.host.equipment = equipment;
    EXPECT_EQ(s.run({"notes.txt"}), kExitNoDisplay) << int{equipment};
    EXPECT_EQ(s.host.printed, "*** ZU requires 80X25 video display mode ***\n\r");
    EXPECT_EQ(s.host.setupCount, 1);
    EXPECT_EQ(s.host.restoreCount, 1);
  }
  Scenario mono;
  mono.host.equipment = kEquipMono80;
  mono.run({"notes.txt"});
  EXPECT_TRUE(mono.exhausted);
  EXPECT_FALSE(mono.ed.video.colour);
}

// An empty text shows FREE = 1,000,000 - 19,000 - 4716 - 3 = 976,281.
TEST(Startup, FirstScreenForANewFile) {
  Scenario s;
  s.run({"notes.txt"});
  ASSERT_TRUE(s.exhausted);
  EXPECT_SCREEN(s.host, 0, R"(
            ZU - Program Text Editor                                      V1.05 |
Editing file notes.txt|
       INSERT    COL=1      LINE=1        CHARS=0        FREE=976281|
^|
|
)", R"(
JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ|
|
       JJJJJJ    JJJJJ      JJJJJJ        JJJJJJJ        JJJJJJJJJJJ|
|
|
)");
  EXPECT_EQ(s.host.rowText(24), std::string(80, ' '));
  EXPECT_EQ(s.host.setupCount, 1);
  EXPECT_EQ(s.host.beeps, 0);
}

TEST(Startup, FirstScreenWithoutAFileName) {
  // The loader asks "Edit what file?"; Enter alone leaves the buffer un-named.
  Scenario s;
  // Pushed before the run because the loader's question takes it; the main loop then finds no key
  // and the run ends.
  s.press(key::Enter);
  s.run();
  ASSERT_TRUE(s.exhausted);
  EXPECT_SCREEN(s.host, 1, R"(
Editing new un-named file.|
       INSERT    COL=1      LINE=1        CHARS=0        FREE=976281|
^|
)");
}

TEST(Startup, AFileIsLoadedAndShown) {
  Scenario s;
  s.writeFile("notes.txt", "first line\r\n\tindented\r\nlast");
  s.run({"notes.txt"});
  ASSERT_TRUE(s.exhausted);
  // The lines take 10 + 2, 9 + 2 and 4 bytes, so CHARS=27, and FREE falls from 976,281 by as much.
  // The tab counts as one byte but shows as eight columns; the caret covers the f.
  EXPECT_SCREEN(s.host, 1, R"(
Editing file notes.txt|
       INSERT    COL=1      LINE=1        CHARS=27       FREE=976254|
^irst line|
        indented|
last|
|
)");
}

TEST(Startup, ALoaderMessageStaysUntilTheFirstKeyAndTheNameIsDropped) {
  Scenario s;
  std::string tooLong(75, 'n');
  s.run({tooLong.c_str()});
  ASSERT_TRUE(s.exhausted);
  // The refusal beeps once and empties the name, so the editor goes on with an un-named buffer.
  EXPECT_EQ(s.host.beeps, 1);
  EXPECT_EQ(s.ed.active.name[0], '\0');
  EXPECT_SCREEN(s.host, 1, R"(
Filename is too long.|
       INSERT    COL=1      LINE=1        CHARS=0        FREE=976281|
^|
)", R"(
BBBBBBBBBBBBBBBBBBBBB|
       JJJJJJ    JJJJJ      JJJJJJ        JJJJJJJ        JJJJJJJJJJJ|
|
)");

  // The key both clears the message and is typed: the name line returns, and CHARS goes from 0 to
  // 1.
  s.type("x");
  s.resume();
  EXPECT_SCREEN(s.host, 1, R"(
Editing new un-named file.|
       INSERT    COL=2      LINE=1        CHARS=1        FREE=976280|
x^|
)");
}

}  // namespace zu::test
