// Turns the bytes a terminal sends for key presses into the keys a PC BIOS
// reports: scan code, ASCII code and shift state. Pure: fed bytes, told when
// no further byte came in time, and read back as a queue of keys.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace zu {

struct DecodedKey {
  BiosKey key;
  uint8_t shift = 0;    // BIOS shift-state bits
  bool pasted = false;  // arrived inside a bracketed paste
  bool unknown = false; // an escape sequence or character with no key: beeps

  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// What an unknown escape sequence or an unmappable character becomes: the
// Scroll Lock scan code, a key that no terminal sends and that has no command,
// so the editor answers it with its beep.
constexpr BiosKey kUnknownKey{0x46, 0};

class KeyDecoder {
 public:
  // utf8: bytes 0x80 and up are UTF-8; otherwise they carry a meta bit (Alt).
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  void feed(uint8_t byte);
  void feed(std::string_view bytes);
  // No byte followed within the wait that waitMilliseconds() asked for: an
  // unfinished sequence is settled (a lone ESC becomes the Escape key).
  void noMoreBytes();
  // How long the reader should wait for the next byte before calling
  // noMoreBytes(): -1 when nothing is unfinished (wait for ever).
  int waitMilliseconds() const;

  bool hasKey() const { return !keys_.empty(); }
  DecodedKey takeKey();
  size_t keysWaiting() const { return keys_.size(); }
  // Type-ahead flush of a held key: drops the typed (not pasted) copies of
  // key with this shift at the front of the queue, up to the first other
  // key. True when the queue is empty afterwards (more copies may follow in
  // bytes not yet fed).
  bool dropCopies(const BiosKey& key, uint8_t shift);
  bool inPaste() const { return paste_; }

  // Adds a sequence this terminal sends (from its terminfo entry). Used only
  // for sequences the built-in rules do not already know.
  void addSequence(const std::string& bytes, BiosKey key, uint8_t shift);

 private:
  enum class State { Ground, Escape, Csi, Ss3, CsiBracket, Utf8 };

  void ground(uint8_t byte);
  void escape(uint8_t byte);
  void sequenceByte(uint8_t byte);
  void finishSequence();
  void finishUtf8();
  void emit(BiosKey key, uint8_t shift);
  void emitUnknown();
  void emitAlt(uint8_t byte);
  bool decodeCsi(DecodedKey& out) const;
  bool decodeSs3(DecodedKey& out) const;
  void reset() { state_ = State::Ground; seq_.clear(); }

  bool utf8_;
  State state_ = State::Ground;
  std::string seq_;            // bytes of the escape sequence being read, ESC included
  bool seqTooLong_ = false;
  bool altUtf8_ = false;       // ESC came before this UTF-8 character
  char32_t utf8Value_ = 0;
  int utf8Left_ = 0;
  int utf8Length_ = 0;
  bool paste_ = false;
  bool pasteCr_ = false;       // last pasted byte was CR: a following LF is its pair
  std::deque<DecodedKey> keys_;
  std::map<std::string, DecodedKey, std::less<>> extra_;
};

}  // namespace zu
