// HugePtr: a position in the editor's one memory block. On this host it is a
// 32-bit linear index; normalising is the identity and scans have no distance
// limit. Kept as its own type so positions and byte counts cannot be mixed.
#pragma once

#include <compare>
#include <cstdint>

namespace zu {

struct HugePtr {
  uint32_t at = 0;  // linear index into the memory block

  constexpr HugePtr() = default;
  constexpr explicit HugePtr(uint32_t linear) : at(linear) {}

  constexpr HugePtr operator+(int32_t n) const { return HugePtr(at + static_cast<uint32_t>(n)); }
  constexpr HugePtr operator-(int32_t n) const { return HugePtr(at - static_cast<uint32_t>(n)); }
  constexpr HugePtr& operator+=(int32_t n) { at += static_cast<uint32_t>(n); return *this; }
  constexpr HugePtr& operator-=(int32_t n) { at -= static_cast<uint32_t>(n); return *this; }
  constexpr HugePtr& operator++() { ++at; return *this; }
  constexpr HugePtr& operator--() { --at; return *this; }
  // difference: signed byte count p - q
  constexpr int32_t operator-(HugePtr q) const { return static_cast<int32_t>(at - q.at); }
  constexpr auto operator<=>(const HugePtr&) const = default;
};

}  // namespace zu
