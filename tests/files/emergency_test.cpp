// The emergency save on hang-up or termination: modified file buffers go to
// new ".save" files, never over anything that exists, and the real files are
// left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/emergency.h"
#include "files/files_fixture.h"
#include "state/editor.h"

namespace zu::test {
namespace {

const std::string kEnd(1, kEndMarkChar);

struct EmergencyFixture : FilesFixture {
  EmergencyFixture() { installEmergencySave(ed); }
};

TEST(EmergencySave, AModifiedBufferGoesToNameDotSave) {
  EmergencyFixture f;
  f.dir.write("notes.txt", "on disc");
  f.load("unsaved| edit\nline 2");
  f.setName("notes.txt");
  f.ed.active.modified = true;
  f.host.hangUp();
  EXPECT_EQ(f.dir.read("notes.txt.save"), "unsaved edit\nline 2");  // in the form of a new file: Unix
  EXPECT_EQ(f.dir.read("notes.txt"), "on disc");
  EXPECT_EQ(f.dir.listing(), "notes.txt notes.txt.save");
  EXPECT_EQ(f.marked(), "unsaved| edit\nline 2");
}

TEST(EmergencySave, AnExistingSaveFileIsNeverReplaced) {
  EmergencyFixture f;
  f.dir.write("a.txt.save", "first");
  f.dir.write("a.txt.save.1", "second");
  f.load("third|");
  f.setName("a.txt");
  f.ed.active.modified = true;
  f.host.hangUp();
  EXPECT_EQ(f.dir.read("a.txt.save"), "first");
  EXPECT_EQ(f.dir.read("a.txt.save.1"), "second");
  EXPECT_EQ(f.dir.read("a.txt.save.2"), "third");
  EXPECT_FALSE(f.dir.exists("a.txt"));
}

TEST(EmergencySave, AnUnnamedBufferIsSavedUnderTheProcessId) {
  EmergencyFixture f;
  f.load("typed| text");
  f.ed.active.modified = true;
  f.host.hangUp();
  EXPECT_EQ(f.dir.listing(), "zu.4242.save");
  EXPECT_EQ(f.dir.read("zu.4242.save"), "typed text");
}

// A file whose directory takes no new file still has its text kept, in the
// current directory, under the file's own name.
TEST(EmergencySave, FallsBackToTheCurrentDirectory) {
  EmergencyFixture f;
  f.load("text|");
  f.setName("ro/x.txt");
  f.ed.active.modified = true;
  f.host.failDosCall(ScriptedHost::DosService::CreateNew, kDosAccessDenied);
  f.host.hangUp();
  EXPECT_EQ(f.dir.read("x.txt.save"), "text");
  EXPECT_EQ(f.host.terminationReport, "The text of ro/x.txt was saved in x.txt.save\n");
}

TEST(EmergencySave, AnUnmodifiedBufferWritesNothing) {
  EmergencyFixture f;
  f.dir.write("clean.txt", "same");
  f.load("same|");
  f.setName("clean.txt");
  f.host.hangUp();
  EXPECT_EQ(f.dir.listing(), "clean.txt");
  EXPECT_TRUE(f.host.dosCalls.empty());
}

// With two file buffers the parked text lies compacted (CR, LF, text, end
// mark) below or above the active one; both modified texts are kept, each in
// its own file's form.
TEST(EmergencySave, TheParkedFileBufferIsSavedToo) {
  for (bool parkedBelow : {true, false}) {
    EmergencyFixture f;
    const std::string parked = "\r\nparked\r\ntext\x1A";
    const HugePtr areaStart = f.ed.textAreaStart;
    HugePtr parkedStart;
    if (parkedBelow) {
      parkedStart = areaStart;
      f.ed.text.textBase = areaStart + static_cast<int32_t>(parked.size()) + 1;
    } else {
      parkedStart = f.ed.block.blockStart - static_cast<int32_t>(parked.size());
      f.ed.text.textEnd = parkedStart - 1;
    }
    f.load("active|");
    std::memcpy(&f.ed.memory[parkedStart.at], parked.data(), parked.size());
    f.ed.windows.bufferCount = 2;
    f.ed.windows.parkedStart = parkedStart;
    f.ed.windows.saveArea.state.name.fill(0);
    std::strcpy(f.ed.windows.saveArea.state.name.data(), "other.txt");
    f.ed.windows.saveArea.state.modified = true;
    f.ed.windows.saveArea.state.textForm = TextForm::Dos;
    f.ed.windows.saveArea.state.endMarkOnDisc = true;
    f.setName("active.txt");
    f.ed.active.modified = true;
    f.host.hangUp();
    EXPECT_EQ(f.dir.read("active.txt.save"), "active") << parkedBelow;
    EXPECT_EQ(f.dir.read("other.txt.save"), "parked\r\ntext" + kEnd) << parkedBelow;
  }
}

}  // namespace
}  // namespace zu::test
