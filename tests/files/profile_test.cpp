// Profiles: File Profile writes the settings for the active file's
// extension into the ZUCONFIG directory, and every Edit and start-up load
// reads them back; the lookup of environment variables.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "state/editor.h"
#include "files/load.h"
#include "files/profile.h"
#include "support/scenario.h"

namespace zu::test {
namespace {

using Svc = ScriptedHost::DosService;

// A profile as File Profile writes it: interval 4, no tabs, case, margins
// 2 and 40, indent 5, word wrap; stops every 4 columns.
std::string savedProfile() {
  std::string p(1, '\x1A');
  for (int w : {4, 0, 1, 2, 40, 5, 1}) {
    p += static_cast<char>(w & 0xFF);
    p += static_cast<char>(w >> 8);
  }
  for (int k = 0; k < 256; ++k) {
    int stop = (k / 4 + 1) * 4;
    p += static_cast<char>(stop <= 255 ? stop : 4);
  }
  return p;
}

struct ProfileScenario : Scenario {
  ProfileScenario() {
    mkdir(path("cfg").c_str(), 0755);
    host.env.push_back("ZUCONFIG=" + path("cfg"));
  }
  std::string status() { return row(2); }
};

TEST(Profile, SavedForOneExtensionAndReadForAnotherFileOfIt) {
  ProfileScenario s;
  s.writeFile("prog.asm", "x\r\n");
  s.writeFile("other.asm", "abc\r\n");
  s.writeFile("notes.txt", "abc\r\n");
  s.type("\x1b" "DTF4\r" "\x1b" "DN" "\x1b" "DC" "\x1b" "DP3,41,6\r" "\x1b" "DWE" "\x1b" "FP");
  s.run({"prog.asm"});
  EXPECT_EQ(s.readFile("cfg/ZUCONFIG.asm"), savedProfile());
  EXPECT_EQ(s.host.beeps, 0);

  ProfileScenario t;
  t.writeFile("cfg/ZUCONFIG.asm", savedProfile());
  t.writeFile("other.asm", "abc\r\n");
  t.writeFile("notes.txt", "abc\r\n");
  t.type("\t");  // blanks to column 4 (no tabs)
  t.run({"other.asm"});
  EXPECT_EQ(t.text(), "    abc\r\n");
  EXPECT_EQ(t.status().substr(69), " CA  SP  WR");
  t.type("\x1b" "FE" "Y" "notes.txt\r" "\t");  // modified: No/Yes first
  t.resume();
  EXPECT_EQ(t.text(), "\tabc\r\n");
  EXPECT_EQ(t.status().substr(69), std::string(11, ' '));
  EXPECT_EQ(t.ed.active.settings.rightMargin, 64);
}

TEST(Profile, DamagedFilesAndWhatSurvives) {
  struct Case {
    const char* what;
    std::string bytes;
    bool error;
    int tabInterval;  // afterwards
    int wordWrap;
  };
  const std::string good = savedProfile();
  std::string wrongMark = good;
  wrongMark[0] = 'Z';
  const Case cases[] = {
      {"271 bytes", good, false, 4, 1},
      {"longer: the rest is not read", good + "trailing bytes", false, 4, 1},
      {"270 bytes: the words are already replaced", good.substr(0, 270), true, 4, 1},
      {"only the words, cut", good.substr(0, 6), true, 4, 0},
      {"first byte not 0x1A", wrongMark, true, 8, 0},
      {"empty", "", true, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileScenario s;
    s.writeFile("cfg/ZUCONFIG.c", c.bytes);
    s.writeFile("m.c", "int x;\r\n");
    s.run({"m.c"});
    EXPECT_EQ(s.text(), "int x;\r\n") << "the file stays loaded";
    EXPECT_EQ(s.ed.active.settings.tabInterval, c.tabInterval);
    EXPECT_EQ(s.ed.active.settings.wordWrap, c.wordWrap);
    EXPECT_EQ(s.row(1).substr(0, 37), c.error ? "Error reading the configuration file." : "Editing file m.c                     ");
    // The profile reader beeps with its message, and so does the start-up
    // load for any message it leaves.
    EXPECT_EQ(s.host.beeps, c.error ? 2 : 0);
  }
}

TEST(Profile, FileProfileRefusals) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    const char* file;  // nullptr: no name
    const char* message;
    bool injectCreateFailure = false;
  };
  // Short enough to be read (69), too long to be shown with the texts of File Profile.
  const std::string longDir = "/tmp/" + std::string(45, 'd');
  const std::string longExtension = "q." + std::string(45, 'e');  // 68 characters with a short directory
  const Case cases[] = {
      {"no ZUCONFIG", {"COMSPEC=/bin/sh"}, "a.txt", "No ZUCONFIG=<dir> found in DOS environment."},
      {"unnamed buffer", {"ZUCONFIG=cfg"}, nullptr, "File buffer not yet named."},
      {"missing directory", {"ZUCONFIG=nodir"}, "a.txt", "Unable to create file nodir/ZUCONFIG.txt"},
      {"create refused", {"ZUCONFIG=cfg"}, "a.txt", "Unable to create file cfg/ZUCONFIG.txt", true},
      {"too long to compose", {"ZUCONFIG=" + longDir}, "a.txt", "ZUCONFIG directory name is too long."},
      // A short directory: the extension makes the name too long.
      {"extension too long", {"ZUCONFIG=/tmp/profiles/"}, longExtension.c_str(), "File extension too long."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    mkdir(s.path("cfg").c_str(), 0755);
    s.host.env = c.env;
    if (c.file) s.writeFile(c.file, "x\r\n");
    if (c.injectCreateFailure) s.host.failDosCall(Svc::CreateBeside, 5, false, 1, "ZUCONFIG");
    if (!c.file) s.type("\r");  // "Edit what file?" answered with nothing
    s.type("\x1b" "FP");
    s.run(c.file ? std::initializer_list<std::string_view>{c.file} : std::initializer_list<std::string_view>{});
    EXPECT_EQ(s.row(1).substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(s.host.beeps, 1);
    EXPECT_FALSE(s.fileExists("cfg/ZUCONFIG.txt"));
  }
}

// The new profile is written beside the former one: a write, flush or
// rename that fails leaves the former profile whole, and nothing beside it.
TEST(Profile, AFailedFileProfileKeepsTheFormerProfile) {
  std::string former;
  {
    Scenario s;  // the former profile: word wrap on
    mkdir(s.path("cfg").c_str(), 0755);
    s.host.env = {"ZUCONFIG=cfg"};
    s.writeFile("a.txt", "x\r\n");
    s.type("\x1b" "DWE" "\x1b" "FP");
    s.run({"a.txt"});
    former = s.readFile("cfg/ZUCONFIG.txt");
    ASSERT_EQ(former.size(), 271u);
  }
  for (Svc failing : {Svc::Write, Svc::Commit, Svc::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    Scenario s;
    mkdir(s.path("cfg").c_str(), 0755);
    s.host.env = {"ZUCONFIG=cfg"};
    s.writeFile("cfg/ZUCONFIG.txt", former);
    s.writeFile("a.txt", "x\r\n");
    s.host.failDosCall(failing, kDosGeneralFailure, false, 1, "");
    s.type("\x1b" "DWD" "\x1b" "FP");  // word wrap off, then saved
    s.run({"a.txt"});
    EXPECT_EQ(s.row(1).substr(0, 22), "Error writing to file.");
    EXPECT_EQ(s.readFile("cfg/ZUCONFIG.txt"), former);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(s.path("cfg"))) ++entries;
    EXPECT_EQ(entries, 1);
  }
}

TEST(Profile, SuppliedDirectoryIsMadeOnFirstUse) {
  Scenario s;
  s.host.env = {"COMSPEC=/bin/sh"};
  s.host.configHome = "home/.config/zu";  // relative: the scenario's directory is long
  mkdir(s.path("home").c_str(), 0755);
  s.writeFile("a.md", "x\r\n");
  s.type("\x1b" "DWE" "\x1b" "FP");
  s.run({"a.md"});
  struct stat st {};
  ASSERT_EQ(stat(s.path("home/.config/zu").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(s.readFile("home/.config/zu/ZUCONFIG.md").size(), 271u);

  Scenario t;  // read back through the supplied directory
  t.host.env = {"COMSPEC=/bin/sh"};
  t.host.configHome = s.path("home/.config/zu");  // only read: up to 69 characters
  t.writeFile("b.md", "y\r\n");
  t.run({"b.md"});
  EXPECT_EQ(t.ed.active.settings.wordWrap, 1);
}

// A profile name longer than 69 characters is never cut; the message names
// what made it too long.
TEST(Profile, ReadWithANameTooLongIsRefusedClearly) {
  struct Case {
    std::string directory;
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {"/" + std::string(70, 'p'), "a.txt", "ZUCONFIG directory name is too long."},
      {"/tmp/profiles/", "q." + std::string(50, 'e'), "File extension too long."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Scenario s;
    s.host.env = {"ZUCONFIG=" + c.directory};
    s.writeFile(c.file, "x\r\n");
    s.run({c.file});
    EXPECT_EQ(s.text(), "x\r\n");
    EXPECT_EQ(s.row(1).substr(0, std::strlen(c.message) + 1), c.message + std::string(" "));
    EXPECT_EQ(s.host.beeps, 2);
  }
}

TEST(Environment, NamesMatchInAnyCaseAndByTheirStart) {
  struct Case {
    std::vector<std::string> env;
    const char* found;  // nullptr: none
  };
  const Case cases[] = {
      {{"ZUCONFIG=/p"}, "/p"},
      {{"zuconfig=/lower"}, "/lower"},
      {{"ZUCONFIGS=/longer"}, "/longer"},
      {{"PATH=/bin", "ZuConfig=/mixed", "ZUCONFIG=/second"}, "/mixed"},
      {{"ZUCONF=/short"}, nullptr},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.host.env = c.env;
    const char* v = findEnvironmentValue(s.ed, "ZUCONFIG");
    if (c.found) {
      ASSERT_NE(v, nullptr);
      EXPECT_STREQ(v, c.found);
    } else {
      EXPECT_EQ(v, nullptr);
    }
  }
}

TEST(ProfileName, DirectoryAndExtension) {
  struct Case {
    const char* value;
    const char* file;
    const char* name;
  };
  for (const Case& c : {Case{"/p", "x.txt", "/p/ZUCONFIG.txt"}, Case{"/p/", "x.txt", "/p/ZUCONFIG.txt"},
                        Case{"", "x.txt", "/ZUCONFIG.txt"}, Case{"/p", "Makefile", "/p/ZUCONFIG"},
                        Case{"/p", "a.tar.gz", "/p/ZUCONFIG.tar.gz"}, Case{"/p", ".profile", "/p/ZUCONFIG"}}) {
    FileNameParts parts;
    parts.name = c.file;
    ASSERT_EQ(splitFileName(parts), 0);
    char buffer[kProfileReadNameSize];
    ASSERT_TRUE(buildProfileName(buffer, c.value, parts));
    EXPECT_STREQ(buffer, c.name) << c.value << " " << c.file;
  }
}

}  // namespace
}  // namespace zu::test

namespace zu::test {
namespace {

namespace fs = std::filesystem;

// File Profile writes as the saves write a text: through links into the
// file they lead to, a file with other hard links kept one file, a
// read-only one only after Yes, and nothing but a regular file.
TEST(Profile, WrittenByTheRulesOfTheSaves) {
  struct Case {
    const char* what;
    std::function<void(Scenario&)> make;
    const char* answer;
    const char* message;                // "" when written
    std::vector<std::string> seenAs;    // names that must show the written profile
  };
  const std::string refused = "Unable to create file cfg/ZUCONFIG.txt";
  const Case cases[] = {
      {"a link", [](Scenario& s) {
         s.writeFile("real/p", "old");
         fs::create_symlink("../real/p", s.path("cfg/ZUCONFIG.txt"));
       }, "", "", {"cfg/ZUCONFIG.txt", "real/p"}},
      {"a hard link", [](Scenario& s) {
         s.writeFile("cfg/ZUCONFIG.txt", "old");
         fs::create_hard_link(s.path("cfg/ZUCONFIG.txt"), s.path("cfg/second"));
       }, "", "", {"cfg/ZUCONFIG.txt", "cfg/second"}},
      {"a read-only profile, No", [](Scenario& s) {
         s.writeFile("cfg/ZUCONFIG.txt", "old");
         fs::permissions(s.path("cfg/ZUCONFIG.txt"), fs::perms::owner_read);
       }, "n", "", {}},
      {"a read-only profile, Yes", [](Scenario& s) {
         s.writeFile("cfg/ZUCONFIG.txt", "old");
         fs::permissions(s.path("cfg/ZUCONFIG.txt"), fs::perms::owner_read);
       }, "y", "", {"cfg/ZUCONFIG.txt"}},
      {"a named pipe", [](Scenario& s) { ASSERT_EQ(::mkfifo(s.path("cfg/ZUCONFIG.txt").c_str(), 0644), 0); },
       "", refused.c_str(), {}},
      {"a link to a device", [](Scenario& s) { fs::create_symlink("/dev/null", s.path("cfg/ZUCONFIG.txt")); },
       "", refused.c_str(), {}},
      {"a directory", [](Scenario& s) { fs::create_directory(s.path("cfg/ZUCONFIG.txt")); }, "", refused.c_str(),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    fs::create_directories(s.path("cfg"));
    fs::create_directories(s.path("real"));
    s.host.env = {"ZUCONFIG=cfg"};
    s.writeFile("a.txt", "x\n");
    s.run({"a.txt"});  // started before the profile is there
    c.make(s);
    const auto type = fs::symlink_status(s.path("cfg/ZUCONFIG.txt")).type();
    s.type("\x1b" "FP").type(c.answer);
    s.resume();
    EXPECT_EQ(s.row(1).substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(s.host.beeps, c.message[0] != 0 ? 1 : 0);
    EXPECT_EQ(fs::symlink_status(s.path("cfg/ZUCONFIG.txt")).type(), type);
    for (const std::string& name : c.seenAs) {
      const std::string p = s.readFile(name);
      EXPECT_EQ(p.size(), 271u) << name;
      EXPECT_EQ(p.substr(0, 1), "\x1a") << name;
    }
    if (c.seenAs.size() == 2) {
      EXPECT_EQ(s.readFile(c.seenAs[0]), s.readFile(c.seenAs[1]));
    }
    if (c.seenAs.empty() && type == fs::file_type::regular) {
      EXPECT_EQ(s.readFile("cfg/ZUCONFIG.txt"), "old");
    }
    EXPECT_EQ(s.fileExists("cfg/second"), std::string(c.what) == "a hard link");
  }
}

}  // namespace
}  // namespace zu::test
