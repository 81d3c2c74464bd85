// The key the type-ahead flush may drop copies of: the key handed out last
// and how many times in a row it came. A held key's auto-repeat is one key
// over and over with nothing between; text with a few line ends, or a blank
// line or two, never makes such a run.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace zu {

class HeldKey {
 public:
  // The copies in a row that make a key held: the flush of the repeat count
  // comes at the fifth identical command key at the earliest.
  static constexpr int kHeldRun = 5;

  void handedOut(const BiosKey& key, uint8_t shift) {
    if (run_ > 0 && isCopy(key, shift)) {
      if (run_ < kHeldRun) ++run_;
    } else {
      key_ = key;
      shift_ = shift;
      run_ = 1;
    }
  }
  bool held() const { return run_ >= kHeldRun; }
  bool isCopy(const BiosKey& key, uint8_t shift) const { return key == key_ && shift == shift_; }
  const BiosKey& key() const { return key_; }
  uint8_t shift() const { return shift_; }

 private:
  BiosKey key_;
  uint8_t shift_ = 0;
  int run_ = 0;
};

}  // namespace zu
