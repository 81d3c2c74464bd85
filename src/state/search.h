// The search and replacement strings and the outcome of the last search,
// shared by both file buffers.
#pragma once

#include <array>
#include <cstdint>

namespace zu {

constexpr int kReplacementSize = 70;
constexpr int kSearchSize = 70;

// How a search ended.
enum class SearchOutcome : uint8_t { Found, StringEmpty, NotFound };

struct SearchState {
  std::array<char, kSearchSize> searchString{};      // Search's string
  std::array<char, kReplacementSize> replacement{};  // Replace's replacement string
  SearchOutcome lastForward = SearchOutcome::StringEmpty;  // of the latest searchForward; read by the Replace answers
};

}  // namespace zu
