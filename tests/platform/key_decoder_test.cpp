// Key decoding with the byte sequences xterm, tmux, screen, the linux console
// and rxvt send.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_keys.h"

namespace zu {
namespace {

// Feeds the bytes, then empties the key queue into a list. The decoder comes in by reference, so
// an unfinished sequence or an open paste carries over to the next call; with empty bytes the call
// only collects what is already queued.
std::vector<DecodedKey> decode(KeyDecoder& d, std::string_view bytes, bool pauseAfter = false) {
  d.feed(bytes);
  // A negative wait means nothing is pending, so the pause is reported only when the decoder is
  // holding something back.
  if (pauseAfter && d.waitMilliseconds() >= 0) d.noMoreBytes();
  std::vector<DecodedKey> keys;
  while (d.hasKey()) keys.push_back(d.takeKey());
  return keys;
}

// Uses a new decoder for each call. Bytes still pending at the end are lost with it, unless
// pauseAfter makes the decoder settle them first.
std::vector<DecodedKey> decode(std::string_view bytes, bool pauseAfter = false) {
  KeyDecoder d;
  return decode(d, bytes, pauseAfter);
}

DecodedKey k(uint8_t scan, uint8_t ascii, uint8_t shift = 0) { return DecodedKey{BiosKey{scan, ascii}, shift, false, false}; }
const DecodedKey kUnknown{kUnknownKey, 0, false, true};
// A typed character: its code page 437 byte (0 when it has none) and itself.
DecodedKey typed(uint8_t ascii, char32_t c) { return DecodedKey{BiosKey{0, ascii, c}, 0, false, false}; }

// Turns keys into text, so that one string comparison checks count, order and fields, and a
// failure prints readably. For example typed(0x82, 0xE9) becomes "[00/82 s00]U+00E9", and an empty
// list becomes an empty string.
std::string show(const std::vector<DecodedKey>& keys) {
  std::string s;
  char buf[64];
  for (const auto& key : keys) {
    std::snprintf(buf, sizeof buf, "[%02X/%02X s%02X%s%s]", key.key.scan, key.key.ascii, key.shift,
                  key.pasted ? " pasted" : "", key.unknown ? " unknown" : "");
    s += buf;
    if (key.key.character != 0) {
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(key.key.character));
    } else {
      // The buffer still holds the bracketed part; without emptying it, the append below would add
      // that part twice.
      buf[0] = 0;
    }
    s += buf;
  }
  return s;
}

// The bytes are a C string ending at the first NUL, so a key that sends a zero byte cannot be put
// in the table.
struct Case {
  const char* what;
  const char* bytes;
  DecodedKey expected;
};

// The masks combine with |. In the xterm forms the modifier parameter is 1 plus Shift 1, Alt 2 and
// Ctrl 4, so "\x1b[1;6D" carries 6 - 1 = 5, Ctrl and Shift, and expects C | S.
constexpr uint8_t S = kShiftLeft;
constexpr uint8_t C = kCtrl;
constexpr uint8_t A = kAlt;

// Each entry must give exactly one key, without any pause. Modified function keys have scan codes
// of their own: F1 to F10 count up from 0x3B plain, 0x54 with Shift, 0x5E with Ctrl and 0x68 with
// Alt, so Ctrl+F10 is 0x5E + 9 = 0x67. Literals such as "\x1b" "f" are split because a hex escape
// would otherwise take the f as another digit.
const Case kCases[] = {
    // Cursor keys: normal and application cursor mode (xterm, tmux-256color, screen).
    {"Up", "\x1b[A", k(scan::Up, 0)},
    {"Up app", "\x1bOA", k(scan::Up, 0)},
    {"Down", "\x1b[B", k(scan::Down, 0)},
    {"Right app", "\x1bOC", k(scan::Right, 0)},
    {"Left", "\x1b[D", k(scan::Left, 0)},
    // Home and End in every form: xterm, xterm app mode, vt220/tmux/screen, rxvt.
    {"Home xterm", "\x1b[H", k(scan::Home, 0)},
    {"Home app", "\x1bOH", k(scan::Home, 0)},
    {"Home tmux", "\x1b[1~", k(scan::Home, 0)},
    {"Home rxvt", "\x1b[7~", k(scan::Home, 0)},
    {"End xterm", "\x1b[F", k(scan::End, 0)},
    {"End app", "\x1bOF", k(scan::End, 0)},
    {"End tmux", "\x1b[4~", k(scan::End, 0)},
    {"End rxvt", "\x1b[8~", k(scan::End, 0)},
    {"Ins", "\x1b[2~", k(scan::Ins, 0)},
    {"Del", "\x1b[3~", k(scan::Del, 0)},
    {"PgUp", "\x1b[5~", k(scan::PgUp, 0)},
    {"PgDn", "\x1b[6~", k(scan::PgDn, 0)},
    {"keypad 5 xterm", "\x1b[E", k(scan::Keypad5, 0)},
    {"keypad 5 linux", "\x1b[G", k(scan::Keypad5, 0)},
    // Function keys: xterm SS3 F1-F4, vt220 and linux console forms.
    {"F1", "\x1bOP", k(0x3B, 0)},
    {"F2", "\x1bOQ", k(0x3C, 0)},
    {"F3", "\x1bOR", k(0x3D, 0)},
    {"F4", "\x1bOS", k(0x3E, 0)},
    {"F1 vt220", "\x1b[11~", k(0x3B, 0)},
    {"F4 vt220", "\x1b[14~", k(0x3E, 0)},
    {"F5", "\x1b[15~", k(0x3F, 0)},
    {"F6", "\x1b[17~", k(0x40, 0)},
    {"F7", "\x1b[18~", k(0x41, 0)},
    {"F8", "\x1b[19~", k(0x42, 0)},
    {"F9", "\x1b[20~", k(0x43, 0)},
    {"F10", "\x1b[21~", k(0x44, 0)},
    {"F11", "\x1b[23~", k(0x85, 0)},
    {"F12", "\x1b[24~", k(0x86, 0)},
    {"F1 linux", "\x1b[[A", k(0x3B, 0)},
    {"F5 linux", "\x1b[[E", k(0x3F, 0)},
    // Modifier parameters.
    {"Shift+Up", "\x1b[1;2A", k(scan::Up, 0, S)},
    {"Shift+Down", "\x1b[1;2B", k(scan::Down, 0, S)},
    {"Shift+Left", "\x1b[1;2D", k(scan::Left, 0, S)},
    {"Shift+Right", "\x1b[1;2C", k(scan::Right, 0, S)},
    {"Alt+Left", "\x1b[1;3D", k(scan::Left, 0, A)},
    {"Ctrl+Left", "\x1b[1;5D", k(0x73, 0, C)},
    {"Ctrl+Right", "\x1b[1;5C", k(0x74, 0, C)},
    {"Ctrl+Shift+Left", "\x1b[1;6D", k(0x73, 0, C | S)},
    {"Ctrl+Up", "\x1b[1;5A", k(scan::Up, 0, C)},
    {"Shift+Home", "\x1b[1;2H", k(scan::Home, 0, S)},
    {"Shift+End", "\x1b[1;2F", k(scan::End, 0, S)},
    {"Ctrl+Home", "\x1b[1;5H", k(0x77, 0, C)},
    {"Ctrl+End", "\x1b[1;5F", k(0x75, 0, C)},
    {"Shift+Del", "\x1b[3;2~", k(scan::Del, 0, S)},
    {"Shift+Ins", "\x1b[2;2~", k(scan::Ins, 0, S)},
    {"Ctrl+PgUp", "\x1b[5;5~", k(0x84, 0, C)},
    {"Ctrl+PgDn", "\x1b[6;5~", k(0x76, 0, C)},
    {"Shift+PgDn", "\x1b[6;2~", k(scan::PgDn, 0, S)},
    {"Shift+F1", "\x1b[1;2P", k(0x54, 0, S)},
    {"Ctrl+F1", "\x1b[1;5P", k(0x5E, 0, C)},
    {"Alt+F1", "\x1b[1;3P", k(0x68, 0, A)},
    {"Shift+F5", "\x1b[15;2~", k(0x58, 0, S)},
    {"Ctrl+F10", "\x1b[21;5~", k(0x67, 0, C)},
    {"Alt+F10", "\x1b[21;3~", k(0x71, 0, A)},
    {"Shift+F11", "\x1b[23;2~", k(0x87, 0, S)},
    {"Alt+F12", "\x1b[24;3~", k(0x8C, 0, A)},
    {"Shift+F1 old xterm", "\x1bO2P", k(0x54, 0, S)},
    {"Shift+F3 linux", "\x1b[25~", k(0x56, 0, S)},
    // rxvt's own forms.
    {"Shift+Up rxvt", "\x1b[a", k(scan::Up, 0, S)},
    {"Ctrl+Left rxvt", "\x1bOd", k(0x73, 0, C)},
    {"Shift+Ins rxvt", "\x1b[2$", k(scan::Ins, 0, S)},
    {"Ctrl+Del rxvt", "\x1b[3^", k(scan::Del, 0, C)},
    // Keypad Enter, Shift+Tab, application keypad digits.
    {"keypad Enter", "\x1bOM", k(scan::Enter, 0x0D)},
    {"Shift+Tab", "\x1b[Z", k(scan::Tab, 0, S)},
    {"keypad 8 app", "\x1bOx", k(scan::Up, '8')},
    {"keypad minus app", "\x1bOm", k(0x4A, '-')},
    // Alt as an ESC prefix: ASCII 0 with the key's scan code.
    {"Alt+x", "\x1bx", k(0x2D, 0, A)},
    {"Alt+X", "\x1bX", k(0x2D, 0, A | S)},
    {"Alt+f", "\x1b" "f", k(0x21, 0, A)},
    {"Alt+1", "\x1b" "1", k(0x78, 0, A)},
    {"Alt+=", "\x1b=", k(0x83, 0, A)},
    {"Alt+Backspace", "\x1b\x7f", k(scan::Backspace, 0, A)},
    {"Alt+Ctrl+a", "\x1b\x01", k(0x1E, 0, A | C)},
    // Control codes: the control character with the letter's scan code.
    {"Ctrl+A", "\x01", k(0x1E, 0x01, C)},
    {"Ctrl+C", "\x03", k(0x2E, 0x03, C)},
    {"Ctrl+Q", "\x11", k(0x10, 0x11, C)},
    {"Ctrl+S", "\x13", k(0x1F, 0x13, C)},
    {"Ctrl+Y", "\x19", k(0x15, 0x19, C)},
    {"Ctrl+Z", "\x1a", k(0x2C, 0x1A, C)},
    {"Ctrl+\\", "\x1c", k(0x2B, 0x1C, C)},
    {"DEL is Backspace", "\x7f", k(scan::Backspace, 0x08)},
    {"Ctrl+H is Backspace", "\x08", k(scan::Backspace, 0x08)},
    {"CR is Enter", "\r", k(scan::Enter, 0x0D)},
    {"TAB is Tab", "\t", k(scan::Tab, 0x09)},
    {"LF is Ctrl+J", "\n", k(0x24, 0x0A, C)},
    // Characters.
    {"a", "a", k(0x1E, 'a')},
    {"A", "A", k(0x1E, 'A', S)},
    {"space", " ", k(0x39, ' ')},
    {"tilde", "~", k(0x29, '~', S)},
    {"digit", "7", k(0x08, '7')},
    // UTF-8 characters arrive as typed, with their code page 437 byte where
    // they have one (the editor takes that byte in byte mode).
    {"e acute", "\xc3\xa9", typed(0x82, 0xE9)},
    {"light shade", "\xe2\x96\x91", typed(0xB0, 0x2591)},
    {"smiley", "\xe2\x98\xba", typed(0x01, 0x263A)},
    {"no-break space", "\xc2\xa0", typed(0xFF, 0xA0)},
    {"euro sign", "\xe2\x82\xac", typed(0, 0x20AC)},
    {"emoji", "\xf0\x9f\x98\x80", typed(0, 0x1F600)},
    // No key: beeps.
    {"C1 control", "\xc2\x85", kUnknown},
    {"invalid byte", "\xff", kUnknown},
    {"overlong", "\xe0\x81\x81", kUnknown},
    {"unknown tilde", "\x1b[99~", kUnknown},
    {"unknown final", "\x1b[1;2X", kUnknown},
    {"terminal report", "\x1b[?1;2c", kUnknown},
    {"unknown SS3", "\x1bOz", kUnknown},
};

TEST(KeyDecoder, TerminalSequences) {
  for (const Case& c : kCases) {
    // No pause is reported, so a sequence the decoder still holds as unfinished gives an empty
    // list and fails.
    auto keys = decode(c.bytes);
    EXPECT_EQ(show(keys), show({c.expected})) << c.what;
  }
}

TEST(KeyDecoder, SequencesArriveWhole) {
  // Each sequence yields its key and nothing more, also when the bytes come
  // one read at a time.
  for (const Case& c : kCases) {
    // The decoder lives outside the byte loop, as it has to remember the partial sequence between
    // reads.
    KeyDecoder d;
    std::vector<DecodedKey> keys;
    for (const char* p = c.bytes; *p; ++p) {
      // Keys are collected after each byte, so an Escape given out too early would show up as an
      // extra key.
      auto part = decode(d, std::string_view(p, 1));
      keys.insert(keys.end(), part.begin(), part.end());
    }
    EXPECT_EQ(show(keys), show({c.expected})) << c.what;
    // A wait of -1 shows that no byte is left pending after the key.
    EXPECT_EQ(d.waitMilliseconds(), -1) << c.what;
  }
}

// A single ESC may be the Esc key or the start of a sequence, so no key comes out until the pause
// is reported.
TEST(KeyDecoder, LoneEscapeNeedsThePause) {
  KeyDecoder d;
  EXPECT_TRUE(decode(d, "\x1b").empty());
  int wait = d.waitMilliseconds();
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, 50);
  // Stands for the wait running out, so the test needs no clock. The key it queues is fetched by
  // the empty feed below.
  d.noMoreBytes();
  EXPECT_EQ(show(decode(d, "")), show({k(scan::Esc, 0x1B)}));
  EXPECT_EQ(d.waitMilliseconds(), -1);
}

// The same split after ESC, but with no pause reported between the reads: the bytes join into Up.
TEST(KeyDecoder, EscapeFollowedAtOnceIsASequence) {
  KeyDecoder d;
  EXPECT_TRUE(decode(d, "\x1b").empty());
  EXPECT_EQ(show(decode(d, "[A")), show({k(scan::Up, 0)}));
}

// The second ESC does not make an Alt combination; one pause settles both as Esc keys.
TEST(KeyDecoder, EscapeTwiceThenPause) {
  EXPECT_EQ(show(decode("\x1b\x1b", true)), show({k(scan::Esc, 0x1B), k(scan::Esc, 0x1B)}));
}

TEST(KeyDecoder, EscapeThenTextAfterPause) {
  KeyDecoder d;
  // The Esc key is taken out and ignored here. Without the pause, ESC and the following a would
  // read as Alt+a.
  decode(d, "\x1b", true);
  EXPECT_EQ(show(decode(d, "ab")), show({k(0x1E, 'a'), k(0x30, 'b')}));
}

// These two bytes pairs also begin longer sequences, so only the pause can decide for Alt. The
// capital O adds Shift.
TEST(KeyDecoder, AltBracketAndAltOAfterPause) {
  EXPECT_EQ(show(decode("\x1b[", true)), show({k(0x1A, 0, A)}));
  EXPECT_EQ(show(decode("\x1bO", true)), show({k(0x18, 0, A | S)}));
}

// Once a parameter has begun, the bytes can no longer be an Alt key. All four bytes give one
// unknown key, as does a UTF-8 lead byte without its second byte.
TEST(KeyDecoder, UnfinishedSequenceIsOneBeep) {
  EXPECT_EQ(show(decode("\x1b[1;", true)), show({kUnknown}));
  EXPECT_EQ(show(decode("\xc3", true)), show({kUnknown}));
}

TEST(KeyDecoder, UnknownSequenceIsConsumedWhole) {
  // Never Escape followed by characters, which would open the menu and choose items.
  EXPECT_EQ(show(decode("\x1b[99;5~x")), show({kUnknown, k(0x2D, 'x')}));
  // The X ends the unknown sequence, so the ESC after it starts a new one and Up is not lost.
  EXPECT_EQ(show(decode("\x1b[1;2X\x1b[A")), show({kUnknown, k(scan::Up, 0)}));
}

TEST(KeyDecoder, BrokenSequenceOrCharacterRestartsOnTheNextByte) {
  // The ESC interrupts the parameters: the broken part is reported once, and the same ESC opens
  // the Down sequence.
  EXPECT_EQ(show(decode("\x1b[1\x1b[B")), show({kUnknown, k(scan::Down, 0)}));
  // The letter a is no UTF-8 continuation byte (0x80 to 0xBF), so it is kept and decoded by
  // itself.
  EXPECT_EQ(show(decode("\xc3" "a")), show({kUnknown, k(0x1E, 'a')}));
}

TEST(KeyDecoder, LongSequenceIsConsumed) {
  // A parameter of 100 digits exceeds every integer type, yet it must be swallowed up to the
  // tilde, leaving q as a normal key.
  std::string seq = "\x1b[" + std::string(100, '1') + "~q";
  EXPECT_EQ(show(decode(seq)), show({kUnknown, k(0x10, 'q')}));
}

// Works on its own copy and sets only the flag; scan code, character and shift stay as for a typed
// key.
DecodedKey pasted(DecodedKey key) {
  key.pasted = true;
  return key;
}

TEST(KeyDecoder, BracketedPaste) {
  KeyDecoder d;
  // The markers give no key themselves. CR LF counts as one Enter and a lone LF as another,
  // although a typed LF is Ctrl+J; x and y lie outside the markers and stay unflagged.
  auto keys = decode(d, "x\x1b[200~aB\r\nc\n\td\x1b[201~y");
  EXPECT_EQ(show(keys), show({k(0x2D, 'x'), pasted(k(0x1E, 'a')), pasted(k(0x30, 'B', S)), pasted(k(scan::Enter, 0x0D)),
                              pasted(k(0x2E, 'c')), pasted(k(scan::Enter, 0x0D)), pasted(k(scan::Tab, 0x09)),
                              pasted(k(0x20, 'd')), k(0x15, 'y')}));
  EXPECT_FALSE(d.inPaste());
}

TEST(KeyDecoder, PastedEscapesAndControlsAreText) {
  // Sequences and a stray ESC inside pasted text are not keys; control codes
  // are typed as characters, not run as commands.
  auto keys = decode("\x1b[200~a\x1b[Ab\x1b" "c\x08\x1b[201~");
  // The cursor sequence vanishes, the stray ESC is dropped without turning c into Alt+c, and 0x08
  // comes with scan code 0 instead of Backspace's.
  EXPECT_EQ(show(keys), show({pasted(k(0x1E, 'a')), pasted(k(0x30, 'b')), pasted(k(0x2E, 'c')), pasted(k(0, 0x08))}));
}

TEST(KeyDecoder, PasteSplitAcrossReads) {
  KeyDecoder d;
  // The reads break inside the start marker, then inside a two-byte character, then inside the end
  // marker. None of the pieces may come out as text.
  decode(d, "\x1b[20");
  decode(d, "0~\xc3");
  auto keys = decode(d, "\xa9\x1b[2");
  EXPECT_EQ(show(keys), show({pasted(typed(0x82, 0xE9))}));
  EXPECT_TRUE(decode(d, "01~").empty());
  EXPECT_FALSE(d.inPaste());
}

TEST(KeyDecoder, PasteWithoutEndMarkerEndsWhenInputPauses) {
  KeyDecoder d;
  decode(d, "\x1b[200~ab");
  EXPECT_TRUE(d.inPaste());
  // The letters are complete, but an open paste alone keeps the decoder waiting, so that the
  // caller comes to report the pause.
  EXPECT_GT(d.waitMilliseconds(), 0);
  d.noMoreBytes();
  EXPECT_FALSE(d.inPaste());
  // Escape works as a key again; inside a paste it would have been dropped.
  EXPECT_EQ(show(decode(d, "\x1b", true)), show({k(scan::Esc, 0x1B)}));
}

TEST(KeyDecoder, FlushDropsOnlyTheCopiesNextInLine) {
  // Down copies go up to the first other key; what follows stays, in order.
  KeyDecoder d;
  d.feed("\x1b[B\x1b[B\x1b[1;2B" "a\x1b[B");
  // The first two Downs go. Shift+Down has the same scan code but another shift state, so it stops
  // the dropping; false tells that keys remain.
  EXPECT_FALSE(d.dropCopies(BiosKey{scan::Down, 0}, 0));
  EXPECT_EQ(show(decode(d, "")), show({k(scan::Down, 0, S), k(0x1E, 'a'), k(scan::Down, 0)}));

  // Pasted copies are text: they stay.
  d.feed("\x1b[200~\r\r\x1b[201~");
  EXPECT_FALSE(d.dropCopies(BiosKey{scan::Enter, 0x0D}, 0));
  EXPECT_EQ(decode(d, "").size(), 2u);

  // All of the queue dropped: more copies may wait unread.
  d.feed("\x1b[B\x1b[B\x1b[");
  // The queue is now empty, hence true. The unfinished "\x1b[" is not a queued key and survives,
  // so the B that follows still completes a Down.
  EXPECT_TRUE(d.dropCopies(BiosKey{scan::Down, 0}, 0));
  EXPECT_EQ(show(decode(d, "B")), show({k(scan::Down, 0)}));
}

TEST(KeyDecoder, TerminfoSequencesFillGapsOnly) {
  KeyDecoder d;
  // All three additions name F1's code, 0x3B, so a wrongly replaced Up would show in the result.
  d.addSequence("\x1b[30~", BiosKey{0x3B, 0}, 0);
  d.addSequence("\x1b[A", BiosKey{0x3B, 0}, 0);  // known already: the built-in meaning stays
  d.addSequence("", BiosKey{0x3B, 0}, 0);        // absent capabilities are ignored
  EXPECT_EQ(show(decode(d, "\x1b[30~\x1b[A")), show({k(0x3B, 0), k(scan::Up, 0)}));
}

TEST(KeyDecoder, MetaBitWithoutUtf8) {
  KeyDecoder d(false);
  // 0xE1 is 0x80 + 0x61, the letter a with its top bit set, and is read as Alt+a. As UTF-8 it
  // would start a three-byte character.
  EXPECT_EQ(show(decode(d, "\xe1")), show({k(0x1E, 0, A)}));
}

}  // namespace
}  // namespace zu
