// The menu's state between openings: the selected item of every menu node.
#pragma once

#include <array>
#include <cstdint>

namespace zu {

constexpr int kMenuNodeCount = 30;

// Each is reset when its node is entered; indexed by the node's id.
struct MenuState {
  std::array<int16_t, kMenuNodeCount> selected{};
};

}  // namespace zu
