// Key reading and translation: the table, the Shift and Ctrl adjustments,
// the repeat count that flushes the type-ahead, Ctrl+Z and the Caps indicator.
#include <gtest/gtest.h>

#include "platform/bios_keys.h"
#include "input/keys.h"
#include "support/editor_fixture.h"
#include "support/keys.h"

namespace zu::test {

namespace {

TypedKey readOne(EditorFixture& f, Key k) {
  pushKey(f.host, k);
  return readKey(f.ed);
}

}  // namespace

TEST(KeyTranslation, CommandKeysWithShiftAndCtrl) {
  struct Case { const char* name; Key key; uint8_t code; };
  const Case cases[] = {
      {"Up", key::Up, ' '},                 {"Down", key::Down, '!'},
      {"Right", key::Right, '"'},           {"Left", key::Left, '#'},
      {"Tab", key::Tab, '$'},               {"Shift+Tab", key::ShiftTab, '$'},
      {"Enter", key::Enter, '%'},           {"Backspace", key::Backspace, '\''},
      {"Shift+Down", key::ShiftDown, '('},  {"Shift+Up", key::ShiftUp, ')'},
      {"Shift+Left", key::ShiftLeft, '*'},  {"Shift+Right", key::ShiftRight, '+'},
      {"Home", key::Home, ','},             {"End", key::End, '-'},
      {"PgDn", key::PgDn, '.'},             {"PgUp", key::PgUp, '/'},
      {"Ins", key::Ins, '@'},               {"Del", key::Del, 'A'},
      {"Shift+End", key::ShiftEnd, 'C'},    {"Shift+Ins", key::ShiftIns, 'D'},
      {"Shift+Del", key::ShiftDel, 'E'},    {"Esc", key::Esc, 'U'},
      {"F8", key::F8, 'U'},                 {"Shift+Esc", shift(key::Esc), 'U'},
      {"Ctrl+Left", key::CtrlLeft, 'a'},    {"Ctrl+Right", key::CtrlRight, 'c'},
      {"Ctrl+Shift+Left", key::CtrlShiftLeft, 'a'},
      {"Shift+Home", shift(key::Home), ','}, {"Shift+PgUp", shift(key::PgUp), '/'},
      {"Shift+PgDn", shift(key::PgDn), '.'}, {"Shift+Backspace", shift(key::Backspace), '\''},
      {"Shift+Enter", shift(key::Enter), '%'},
      {"Ctrl+Up", ctrl(key::Up), ' '},       // Ctrl changes only the arrows' word moves
      {"F1", key::F(1), kNoCommand},        {"F10", key::F(10), kNoCommand},
      {"keypad -", key::KeypadMinus, kNoCommand}, {"keypad +", key::KeypadPlus, kNoCommand},
      {"keypad 5", key::Keypad5, kNoCommand}, {"Ctrl+End", Key{scan::CtrlEnd, 0, kCtrl}, kNoCommand},
      {"Alt+F1", Key{scan::AltF1, 0, kAlt}, kNoCommand},
      {"Alt+1 (scan 120)", Key{120, 0, kAlt}, kNoCommand}, {"Ctrl+PgUp", key::CtrlPgUp, kNoCommand},
      {"F12", Key{scan::F12}, kNoCommand},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    TypedKey r = readOne(f, c.key);
    EXPECT_TRUE(r.isCommand) << c.name;
    EXPECT_EQ(codeByte(r.command), c.code) << c.name;
    EXPECT_EQ(r.shift, c.key.shift) << c.name;
  }
}

TEST(KeyTranslation, CharacterKeys) {
  struct Case { const char* name; Key key; uint8_t code; };
  const Case cases[] = {
      {"a", Key{0x1E, 'a'}, 'a'},
      {"Shift+A", Key{0x1E, 'A', kShiftLeft}, 'A'},
      {"space", key::Space, ' '},
      {"Ctrl+A", Key{0x1E, 0x01, kCtrl}, 0x01},
      {"Alt+A", Key{0x1E, 0x00, kAlt}, 0x00},
      {"Alt+keypad 200 (scan 0)", Key{0x00, 200, kAlt}, 200},
      {"Shift+1", Key{0x02, '!', kShiftLeft}, '!'},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    TypedKey r = readOne(f, c.key);
    EXPECT_FALSE(r.isCommand) << c.name;
    EXPECT_EQ(r.length, 1) << c.name;
    EXPECT_EQ(r.byte(), c.code) << c.name;
    EXPECT_EQ(r.shift, c.key.shift) << c.name;
  }
}

TEST(KeyTranslation, TableCoversScanCodesZeroTo119) {
  int commands = 0;
  for (int s = 0; s < 120; ++s) {
    if (keyTableEntry(static_cast<uint8_t>(s)) > kNoCommand) ++commands;
  }
  EXPECT_EQ(commands, 17);  // the keys with a command of their own, Esc and F8 included
  for (int s = 120; s < 256; ++s) ASSERT_EQ(keyTableEntry(static_cast<uint8_t>(s)), kNoCommand) << s;
  EXPECT_EQ(keyTableEntry(0x39), 0) << "the space bar is a character key";
  EXPECT_EQ(keyTableEntry(0x1D), 0);
}

// Pressed, Ctrl+Z and Ctrl+Y are undo and redo. Without a key behind it
// (pasted, Alt and the keypad: scan code 0) 0x1A is still refused with a
// beep, being the end mark, and 0x19 is a character.
TEST(KeyTranslation, CtrlZUndoesCtrlYRedoesAndTheirBytesAlone) {
  EditorFixture f;
  TypedKey z = readOne(f, Key{0x2C, 0x1A, kCtrl});
  EXPECT_TRUE(z.is(CommandCode::Undo));
  TypedKey y = readOne(f, Key{0x15, 0x19, kCtrl});
  EXPECT_TRUE(y.is(CommandCode::Redo));
  EXPECT_EQ(f.host.beeps, 0);

  f.host.pushKey(0x00, 0x1A);
  TypedKey q = readOne(f, Key{0x1E, 'q'});
  EXPECT_EQ(q.byte(), 'q');
  EXPECT_EQ(f.host.beeps, 1);
  TypedKey pasted = readOne(f, Key{0x00, 0x19});
  EXPECT_FALSE(pasted.isCommand);
  EXPECT_EQ(pasted.byte(), 0x19);
}

TEST(KeyTranslation, RepeatedCommandKeysFlushTheTypeAhead) {
  // Down five times: one flush, at the fifth; then every fourth.
  EditorFixture f;
  int flushesAfter[9];
  for (int i = 0; i < 9; ++i) {
    readOne(f, key::Down);
    flushesAfter[i] = f.host.flushes;
  }
  const int expected[9] = {0, 0, 0, 0, 1, 1, 1, 1, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(flushesAfter[i], expected[i]) << "after press " << i + 1;

  // A typed character does not break the run: Down, x, Down x4 flushes at the sixth key.
  EditorFixture g;
  readOne(g, key::Down);
  readOne(g, Key{0x2D, 'x'});
  for (int i = 0; i < 3; ++i) readOne(g, key::Down);
  EXPECT_EQ(g.host.flushes, 0);
  readOne(g, key::Down);
  EXPECT_EQ(g.host.flushes, 1);

  // A different command key starts the count again; Shift+Down counts as Down
  // because the count goes by the table entry.
  EditorFixture h;
  for (int i = 0; i < 3; ++i) readOne(h, key::Down);
  readOne(h, key::Up);
  for (int i = 0; i < 3; ++i) readOne(h, key::ShiftDown);
  readOne(h, key::Down);
  EXPECT_EQ(h.host.flushes, 0);
  readOne(h, key::Down);
  EXPECT_EQ(h.host.flushes, 1);
}

TEST(KeyTranslation, CapsIndicatorFollowsTheShiftStateAfterEachKey) {
  EditorFixture f;
  readOne(f, Key{0x1E, 'A', kCapsLock});
  EXPECT_EQ(f.host.rowText(2).substr(0, 4), "CAPS");
  EXPECT_EQ(f.host.attributeAt(0, 2), 0x70);
  EXPECT_TRUE(f.ed.keys.capsShown);
  readOne(f, key::Down);
  EXPECT_EQ(f.host.rowText(2).substr(0, 4), "    ");
  EXPECT_EQ(f.host.attributeAt(3, 2), 0x07);
  EXPECT_FALSE(f.ed.keys.capsShown);
}

}  // namespace zu::test
