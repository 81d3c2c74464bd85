// A file another program changed since it was read or saved is not
// overwritten unasked: Update, Save+exit and Write over its name ask on row 0
// first. N, Escape and any other key keep the file and go back; Y saves as
// usual.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/scenario.h"

namespace zu::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQuestion = "File changed on disc since it was read. Overwrite? (N/Y)";

struct Change {
  const char* what;
  std::function<void(Scenario&)> make;
  const char* onDisc;  // what the other program left; nullptr: no file
};

const Change kChanges[] = {
    {"appended", [](Scenario& s) { std::ofstream(s.path("a.txt"), std::ios::app) << "two\n"; }, "one\ntwo\n"},
    {"replaced by rename",
     [](Scenario& s) {
       s.writeFile("a.new", "two\n");  // as long as the file it replaces
       fs::rename(s.path("a.new"), s.path("a.txt"));
     },
     "two\n"},
    {"deleted", [](Scenario& s) { fs::remove(s.path("a.txt")); }, nullptr},
};

std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The file is read, the text changed, then another program changes the file.
void startEdited(Scenario& s, const Change* change) {
  s.writeFile("a.txt", "one\n");
  s.type("x");
  s.run({"a.txt"});
  if (change != nullptr) change->make(s);
}

TEST(ChangedOnDisc, EveryCommandThatWouldOverwriteItAsks) {
  struct Command {
    const char* what;
    const char* keys;
  };
  const Command commands[] = {{"Update", "\x1b" "FU"}, {"Save+exit", "\x1b" "FS"}, {"Write", "\x1b" "FWa.txt\r"}};
  for (const Change& change : kChanges) {
    for (const Command& c : commands) {
      const std::string at = std::string(change.what) + ", " + c.what;
      Scenario s;
      startEdited(s, &change);
      s.type(c.keys);
      s.resume();
      EXPECT_EQ(trimmed(s.row(0)), kQuestion) << at;
      EXPECT_EQ(s.fileExists("a.txt"), change.onDisc != nullptr) << at;
      EXPECT_EQ(s.readFile("a.txt"), change.onDisc != nullptr ? change.onDisc : "") << at;
    }
  }
}

TEST(ChangedOnDisc, OnlyYesOverwrites) {
  for (const Change& change : kChanges) {
    // N, Escape and any other key: the other program's file stays, the text
    // stays modified, no backup is made.
    for (const char* answer : {"n", "N", "\x1b", "x", "\r"}) {
      const std::string at = std::string(change.what) + ", answer " + (answer[0] == 0x1b ? "Escape" : answer);
      Scenario s;
      startEdited(s, &change);
      s.type("\x1b" "FU").type(answer);
      s.resume();
      EXPECT_EQ(s.fileExists("a.txt"), change.onDisc != nullptr) << at;
      EXPECT_EQ(s.readFile("a.txt"), change.onDisc != nullptr ? change.onDisc : "") << at;
      EXPECT_FALSE(s.fileExists("a.BAK")) << at;
      EXPECT_TRUE(s.ed.active.modified) << at;
    }
    // Y saves as usual: the other program's version is the backup.
    for (const char* answer : {"y", "Y"}) {
      const std::string at = std::string(change.what) + ", answer " + answer;
      Scenario s;
      startEdited(s, &change);
      s.type("\x1b" "FU").type(answer);
      s.resume();
      EXPECT_EQ(s.readFile("a.txt"), "xone\n") << at;
      EXPECT_EQ(s.fileExists("a.BAK"), change.onDisc != nullptr) << at;
      EXPECT_EQ(s.readFile("a.BAK"), change.onDisc != nullptr ? change.onDisc : "") << at;
      EXPECT_FALSE(s.ed.active.modified) << at;
      // Saved, the file is the text's own again: the next Update asks nothing.
      s.type("y").type("\x1b" "FU");
      s.resume();
      EXPECT_EQ(s.readFile("a.txt"), "xyone\n") << at;
      EXPECT_EQ(s.readFile("a.BAK"), "xone\n") << at;
    }
  }
}

// An unchanged file is saved without a question by every command, and Write
// over it makes the next Update ask nothing either.
TEST(ChangedOnDisc, AnUnchangedFileIsSavedWithoutAQuestion) {
  {
    Scenario s;
    startEdited(s, nullptr);
    s.type("\x1b" "FU");
    s.resume();
    EXPECT_EQ(s.readFile("a.txt"), "xone\n");
    EXPECT_EQ(s.readFile("a.BAK"), "one\n");
  }
  {
    Scenario s;
    startEdited(s, nullptr);
    s.type("\x1b" "FS");
    EXPECT_EQ(s.resume(), 0);
    EXPECT_FALSE(s.exhausted);
    EXPECT_EQ(s.readFile("a.txt"), "xone\n");
  }
  {
    Scenario s;
    startEdited(s, nullptr);
    s.type("\x1b" "FWa.txt\r");
    s.resume();
    EXPECT_EQ(s.readFile("a.txt"), "xone\n");
    EXPECT_FALSE(s.fileExists("a.BAK"));
    s.type("\x1b" "FU");
    s.resume();
    EXPECT_EQ(s.readFile("a.BAK"), "xone\n");
    EXPECT_FALSE(s.ed.active.modified);
  }
  // Write to another name never asks about this one.
  Scenario s;
  startEdited(s, &kChanges[0]);
  s.type("\x1b" "FWb.txt\r");
  s.resume();
  EXPECT_EQ(s.readFile("b.txt"), "xone\n");
  EXPECT_EQ(s.readFile("a.txt"), "one\ntwo\n");
}

}  // namespace
}  // namespace zu::test
