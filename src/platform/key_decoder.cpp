// Key decoding: terminal bytes to BIOS keys. Knows the xterm, vt220, linux
// console and rxvt forms of the cursor, editing and function keys (with the
// xterm modifier parameter), bracketed paste, Alt as an ESC prefix, control
// codes and UTF-8 characters that have a code page 437 glyph.
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/bios_keys.h"
#include "platform/cp437.h"

namespace zu {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr int kSequenceWaitMs = 50;  // a lone ESC is the Escape key after this
constexpr int kPasteIdleMs = 1000;   // a paste whose end marker never came ends here
constexpr size_t kMaxSequence = 32;  // longer sequences are consumed but never known

constexpr DecodedKey key(uint8_t scan, uint8_t ascii, uint8_t shift = 0) {
  return DecodedKey{BiosKey{scan, ascii}, shift, false, false};
}

bool isShiftedChar(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c != 0 && std::strchr("!@#$%^&*()_+{}:\"~|<>?", c) != nullptr);
}

// A printable ASCII character as its key.
DecodedKey charKey(uint8_t c) {
  return key(scan::forAscii(c), c, isShiftedChar(c) ? kShiftLeft : 0);
}

// A control byte (or DEL) as the key that sends it. Only the keys a terminal
// cannot tell apart are taken as the named key (Ctrl+M Enter, Ctrl+I Tab,
// Ctrl+H and DEL Backspace); LF is Ctrl+J, a control character to type.
DecodedKey controlKey(uint8_t c) {
  switch (c) {
    case 0x00: return key(0x03, 0x00, kCtrl);  // Ctrl+@ (Ctrl+2 on a PC)
    case 0x08: case 0x7F: return key(scan::Backspace, 0x08);
    case 0x09: return key(scan::Tab, 0x09);
    case 0x0D: return key(scan::Enter, 0x0D);
    case 0x1B: return key(scan::Esc, 0x1B);
    case 0x1C: return key(0x2B, c, kCtrl);  // Ctrl+Backslash
    case 0x1D: return key(0x1B, c, kCtrl);  // Ctrl+]
    case 0x1E: return key(0x07, c, kCtrl);  // Ctrl+^ (Ctrl+6)
    case 0x1F: return key(0x0C, c, kCtrl);  // Ctrl+_ (Ctrl+-)
    default: return key(scan::forAscii(c), c, kCtrl);  // Ctrl+letter
  }
}

DecodedKey groundKey(uint8_t c) { return (c < 0x20 || c == 0x7F) ? controlKey(c) : charKey(c); }

// Shift-state bits from an xterm modifier parameter (1 + bit mask).
uint8_t modifierShift(int m) {
  if (m < 2) return 0;
  int bits = m - 1;
  uint8_t s = 0;
  if (bits & 1) s |= kShiftLeft;
  if (bits & 2) s |= kAlt;
  if (bits & 4) s |= kCtrl;
  if (bits & 8) s |= kAlt;  // Meta
  return s;
}

// Cursor-pad and editing keys; Ctrl changes the scan code of some.
DecodedKey cursorKey(uint8_t base, uint8_t shift) {
  uint8_t s = base;
  if (shift & kCtrl) {
    switch (base) {
      case scan::Left: s = scan::CtrlLeft; break;
      case scan::Right: s = scan::CtrlRight; break;
      case scan::End: s = scan::CtrlEnd; break;
      case scan::PgDn: s = scan::CtrlPgDn; break;
      case scan::Home: s = scan::CtrlHome; break;
      case scan::PgUp: s = scan::CtrlPgUp; break;
      default: break;
    }
  }
  return key(s, 0, shift);
}

// F1..F12 with Alt before Ctrl before Shift, as the BIOS ranks them.
DecodedKey functionKey(int n, uint8_t shift) {
  uint8_t s;
  if (n <= 10) {
    int i = n - 1;
    s = static_cast<uint8_t>((shift & kAlt) ? scan::AltF1 + i
                             : (shift & kCtrl) ? scan::CtrlF1 + i
                             : (shift & (kShiftLeft | kShiftRight)) ? scan::ShiftF1 + i
                                                                    : scan::F1 + i);
  } else {
    int i = n - 11;
    s = static_cast<uint8_t>((shift & kAlt) ? 0x8B + i
                             : (shift & kCtrl) ? 0x89 + i
                             : (shift & (kShiftLeft | kShiftRight)) ? 0x87 + i
                                                                    : scan::F11 + i);
  }
  return key(s, 0, shift);
}

// Keys named by the final letter of CSI and SS3 sequences. fkey: 1-4 for P-S.
bool letterKey(char final, uint8_t shift, DecodedKey& out) {
  switch (final) {
    case 'A': out = cursorKey(scan::Up, shift); return true;
    case 'B': out = cursorKey(scan::Down, shift); return true;
    case 'C': out = cursorKey(scan::Right, shift); return true;
    case 'D': out = cursorKey(scan::Left, shift); return true;
    case 'E': case 'G': out = cursorKey(scan::Keypad5, shift); return true;
    case 'F': out = cursorKey(scan::End, shift); return true;
    case 'H': out = cursorKey(scan::Home, shift); return true;
    case 'P': case 'Q': case 'R': case 'S': out = functionKey(final - 'P' + 1, shift); return true;
    default: return false;
  }
}

// Parameters of a sequence: numbers separated by ';' (empty ones are -1).
// The numbers of a sequence: at most one per two of its bytes, kept in
// place (a key is read without asking the heap for anything).
struct Params {
  std::array<int, kMaxSequence / 2 + 1> value{};
  size_t count = 0;
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  int operator[](size_t i) const { return value[i]; }
  int back() const { return value[count - 1]; }
  void clear() { count = 0; }
  void push_back(int v) {
    if (count < value.size()) value[count++] = v;
  }
};

bool parseParams(std::string_view text, Params& params) {
  params.clear();
  if (text.empty()) return true;
  int value = -1;
  for (char c : text) {
    if (c == ';') {
      params.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) return false;
    } else {
      return false;
    }
  }
  params.push_back(value);
  return true;
}

// The modifier of a letter-final sequence: the second parameter (ESC [1;5A),
// or an only parameter above 1 (the older ESC [5A and ESC O5A forms).
int letterModifier(const Params& p) {
  if (p.size() >= 2) return p[1];
  if (p.size() == 1 && p[0] > 1) return p[0];
  return 1;
}

// Keys of the vt220 "ESC [ n ~" form. Shift+F3 and up as rxvt and the linux
// console send them (F13 = Shift+F3).
bool tildeKey(int n, uint8_t shift, DecodedKey& out) {
  switch (n) {
    case 1: case 7: out = cursorKey(scan::Home, shift); return true;
    case 2: out = cursorKey(scan::Ins, shift); return true;
    case 3: out = cursorKey(scan::Del, shift); return true;
    case 4: case 8: out = cursorKey(scan::End, shift); return true;
    case 5: out = cursorKey(scan::PgUp, shift); return true;
    case 6: out = cursorKey(scan::PgDn, shift); return true;
    case 11: case 12: case 13: case 14: case 15: out = functionKey(n - 10, shift); return true;
    case 17: case 18: case 19: case 20: case 21: out = functionKey(n - 11, shift); return true;
    case 23: case 24: out = functionKey(n - 12, shift); return true;
    case 25: case 26: out = functionKey(n - 22, shift | kShiftLeft); return true;
    case 28: case 29: out = functionKey(n - 23, shift | kShiftLeft); return true;
    case 31: case 32: case 33: case 34: out = functionKey(n - 24, shift | kShiftLeft); return true;
    default: return false;
  }
}

// Application keypad keys (ESC O j .. ESC O y, ESC O X) as the PC keypad
// sends them with Num Lock on: the digit with the keypad key's scan code.
bool keypadKey(char final, DecodedKey& out) {
  static constexpr struct { char final; uint8_t scan; char ascii; } kKeypad[] = {
      {'j', 0x37, '*'}, {'k', scan::KeypadPlus, '+'}, {'l', 0x33, ','}, {'m', scan::KeypadMinus, '-'},
      {'n', scan::Del, '.'}, {'o', 0x35, '/'}, {'p', scan::Ins, '0'}, {'q', scan::End, '1'},
      {'r', scan::Down, '2'}, {'s', scan::PgDn, '3'}, {'t', scan::Left, '4'}, {'u', scan::Keypad5, '5'},
      {'v', scan::Right, '6'}, {'w', scan::Home, '7'}, {'x', scan::Up, '8'}, {'y', scan::PgUp, '9'},
      {'X', 0x0D, '='},
  };
  for (const auto& k : kKeypad) {
    if (k.final == final) {
      out = key(k.scan, static_cast<uint8_t>(k.ascii));
      return true;
    }
  }
  return false;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  for (char c : bytes) feed(static_cast<uint8_t>(c));
}

void KeyDecoder::feed(uint8_t byte) {
  switch (state_) {
    case State::Ground: ground(byte); break;
    case State::Escape: escape(byte); break;
    case State::Csi: case State::Ss3: case State::CsiBracket: sequenceByte(byte); break;
    case State::Utf8:
      if ((byte & 0xC0) != 0x80) {  // broken character: drop it, then read this byte afresh
        reset();
        altUtf8_ = false;
        emitUnknown();
        ground(byte);
        break;
      }
      utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
      if (--utf8Left_ == 0) finishUtf8();
      break;
  }
}

void KeyDecoder::emit(BiosKey k, uint8_t shift) { keys_.push_back(DecodedKey{k, shift, paste_, false}); }

void KeyDecoder::emitUnknown() { keys_.push_back(DecodedKey{kUnknownKey, 0, paste_, true}); }

void KeyDecoder::emitAlt(uint8_t byte) {
  DecodedKey k = groundKey(byte);
  if (byte >= '1' && byte <= '9') k.key.scan = static_cast<uint8_t>(0x78 + (byte - '1'));
  if (byte == '0') k.key.scan = 0x81;
  if (byte == '-') k.key.scan = 0x82;
  if (byte == '=') k.key.scan = 0x83;
  emit(BiosKey{k.key.scan, 0}, static_cast<uint8_t>(k.shift | kAlt));
}

void KeyDecoder::ground(uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::Escape;
    seq_.assign(1, static_cast<char>(kEsc));
    return;
  }
  if (paste_) {
    // Inside a paste every byte is text: line ends become Enter (CR LF as one),
    // other control codes are typed as characters, NUL is dropped.
    bool afterCr = pasteCr_;
    pasteCr_ = false;
    if (byte == '\r') {
      pasteCr_ = true;
      emit(BiosKey{scan::Enter, 0x0D}, 0);
      return;
    }
    if (byte == '\n') {
      if (!afterCr) emit(BiosKey{scan::Enter, 0x0D}, 0);
      return;
    }
    if (byte == '\t') { emit(BiosKey{scan::Tab, 0x09}, 0); return; }
    if (byte == 0) return;
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8_)) { emit(BiosKey{0, byte}, 0); return; }
  }
  if (byte < 0x80) {
    DecodedKey k = groundKey(byte);
    emit(k.key, k.shift);
    return;
  }
  if (!utf8_) {  // a meta bit
    emitAlt(static_cast<uint8_t>(byte & 0x7F));
    return;
  }
  if (byte >= 0xC2 && byte <= 0xDF) { utf8Left_ = 1; utf8Value_ = byte & 0x1F; }
  else if (byte >= 0xE0 && byte <= 0xEF) { utf8Left_ = 2; utf8Value_ = byte & 0x0F; }
  else if (byte >= 0xF0 && byte <= 0xF4) { utf8Left_ = 3; utf8Value_ = byte & 0x07; }
  else {
    altUtf8_ = false;
    emitUnknown();
    return;
  }
  utf8Length_ = utf8Left_ + 1;
  state_ = State::Utf8;
}

void KeyDecoder::finishUtf8() {
  state_ = State::Ground;
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t v = utf8Value_;
  bool valid = v >= kMinimum[utf8Length_] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
  int byte = valid ? unicodeToCp437(v) : -1;
  bool alt = altUtf8_;
  altUtf8_ = false;
  // A character reaches the editor as typed (the editor takes it as its
  // UTF-8 bytes in UTF-8 text, as its code page 437 byte otherwise); C1
  // controls and invalid sequences are no keys.
  if (!valid || v < 0xA0 || alt) {
    emitUnknown();
    return;
  }
  emit(BiosKey{0, static_cast<uint8_t>(byte < 0 ? 0 : byte), v}, 0);
}

void KeyDecoder::escape(uint8_t byte) {
  if (byte == '[') { state_ = State::Csi; seq_.push_back('['); seqTooLong_ = false; return; }
  if (byte == 'O') { state_ = State::Ss3; seq_.push_back('O'); seqTooLong_ = false; return; }
  if (byte == kEsc) {  // Escape pressed twice: the first one is a key of its own
    if (!paste_) emit(BiosKey{scan::Esc, 0x1B}, 0);
    return;
  }
  reset();
  if (paste_) {  // a stray ESC inside pasted text is dropped
    ground(byte);
    return;
  }
  if (byte >= 0x80) {
    if (utf8_) {
      altUtf8_ = true;
      ground(byte);
      if (state_ == State::Ground) altUtf8_ = false;
    } else {
      emitAlt(static_cast<uint8_t>(byte & 0x7F));
    }
    return;
  }
  emitAlt(byte);
}

void KeyDecoder::sequenceByte(uint8_t byte) {
  if (state_ == State::Csi && seq_.size() == 2 && byte == '[') {  // linux console ESC [ [ A
    state_ = State::CsiBracket;
    seq_.push_back('[');
    return;
  }
  bool final = byte >= 0x40 && byte <= 0x7E;
  bool param = byte >= 0x30 && byte <= 0x3F;
  bool intermediate = byte >= 0x20 && byte <= 0x2F;
  if (state_ == State::CsiBracket && !final) param = intermediate = false;
  if (!final && !param && !intermediate) {
    // Not part of any sequence: what came so far is unknown, this byte starts afresh.
    bool inPaste = paste_;
    reset();
    if (!inPaste) emitUnknown();
    ground(byte);
    return;
  }
  if (seq_.size() < kMaxSequence) seq_.push_back(static_cast<char>(byte));
  else seqTooLong_ = true;
  if (final || byte == '$') finishSequence();  // rxvt ends Shift+key sequences with '$'
}

void KeyDecoder::finishSequence() {
  DecodedKey k;
  bool known = false;
  if (!seqTooLong_) known = (state_ == State::Ss3) ? decodeSs3(k) : decodeCsi(k);
  std::string seq = seq_;
  bool tooLong = seqTooLong_;
  reset();
  if (!tooLong && seq == "\x1b[200~") {
    paste_ = true;
    pasteCr_ = false;
    return;
  }
  if (!tooLong && seq == "\x1b[201~") {
    paste_ = false;
    return;
  }
  if (paste_) return;  // sequences inside pasted text are not keys
  if (!known && !tooLong) {
    auto it = extra_.find(seq);
    if (it != extra_.end()) {
      keys_.push_back(it->second);
      return;
    }
  }
  if (!known) {
    emitUnknown();
    return;
  }
  keys_.push_back(k);
}

bool KeyDecoder::decodeCsi(DecodedKey& out) const {
  std::string_view body(seq_);
  body.remove_prefix(2);  // ESC [
  if (body.size() == 2 && body[0] == '[') {  // linux console F1-F5
    if (body[1] < 'A' || body[1] > 'E') return false;
    out = functionKey(body[1] - 'A' + 1, 0);
    return true;
  }
  char final = body.back();
  body.remove_suffix(1);
  Params p;
  if (!parseParams(body, p)) return false;
  switch (final) {
    case '~': case '$': case '^': case '@': {
      if (p.empty() || p[0] < 0) return false;
      uint8_t shift;
      if (final == '~') shift = modifierShift(p.size() >= 2 ? p[1] : 1);
      else if (p.size() > 1) return false;
      else shift = final == '$' ? kShiftLeft : final == '^' ? kCtrl : static_cast<uint8_t>(kCtrl | kShiftLeft);
      return tildeKey(p[0], shift, out);
    }
    case 'Z':
      out = key(scan::Tab, 0, static_cast<uint8_t>(kShiftLeft | modifierShift(letterModifier(p))));
      return true;
    case 'a': case 'b': case 'c': case 'd':  // rxvt Shift+arrows
      if (!p.empty()) return false;
      return letterKey(static_cast<char>(final - 'a' + 'A'), kShiftLeft, out);
    default:
      return letterKey(final, modifierShift(letterModifier(p)), out);
  }
}

bool KeyDecoder::decodeSs3(DecodedKey& out) const {
  std::string_view body(seq_);
  body.remove_prefix(2);  // ESC O
  char final = body.back();
  body.remove_suffix(1);
  Params p;
  if (!parseParams(body, p)) return false;
  int modifier = p.empty() ? 1 : p.back();
  uint8_t shift = modifierShift(modifier);
  if (final == 'M') {  // keypad Enter
    out = key(scan::Enter, (shift & kAlt) ? 0 : 0x0D, shift);
    return true;
  }
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl+arrows
    if (!p.empty()) return false;
    return letterKey(static_cast<char>(final - 'a' + 'A'), kCtrl, out);
  }
  if (p.empty() && keypadKey(final, out)) return true;
  return letterKey(final, shift, out);
}

void KeyDecoder::noMoreBytes() {
  bool inPaste = paste_;
  switch (state_) {
    case State::Ground:
      paste_ = false;  // the end marker never came
      pasteCr_ = false;
      return;
    case State::Escape:
      reset();
      if (!inPaste) emit(BiosKey{scan::Esc, 0x1B}, 0);
      return;
    case State::Csi:
    case State::Ss3: {
      bool bare = seq_.size() == 2;  // only ESC [ or ESC O: Alt+[ or Alt+O was typed
      char second = seq_[1];
      reset();
      if (inPaste) return;
      if (bare) emitAlt(static_cast<uint8_t>(second));
      else emitUnknown();
      return;
    }
    case State::CsiBracket:
      reset();
      if (!inPaste) emitUnknown();
      return;
    case State::Utf8:
      reset();
      altUtf8_ = false;
      emitUnknown();
      return;
  }
}

int KeyDecoder::waitMilliseconds() const {
  if (state_ != State::Ground) return kSequenceWaitMs;
  return paste_ ? kPasteIdleMs : -1;
}

DecodedKey KeyDecoder::takeKey() {
  DecodedKey k = keys_.front();
  keys_.pop_front();
  return k;
}

bool KeyDecoder::dropCopies(const BiosKey& key, uint8_t shift) {
  while (!keys_.empty()) {
    const DecodedKey& k = keys_.front();
    if (k.pasted || k.unknown || !(k.key == key) || k.shift != shift) return false;
    keys_.pop_front();
  }
  return true;
}

void KeyDecoder::addSequence(const std::string& bytes, BiosKey k, uint8_t shift) {
  if (bytes.size() < 2 || bytes[0] != '\x1b') return;
  extra_[bytes] = DecodedKey{k, shift, false, false};
}

}  // namespace zu
