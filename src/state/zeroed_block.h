// The allocator of the editor's one memory block: its bytes start as zeros
// straight from the system, and a page is only touched when the text first
// reaches it, so a small file costs a few pages, not the whole block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace zu {

template <typename T>
struct ZeroedBlockAllocator {
  using value_type = T;

  ZeroedBlockAllocator() = default;
  template <typename U>
  ZeroedBlockAllocator(const ZeroedBlockAllocator<U>&) {}

  T* allocate(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }

  // A new element is left as the zeros calloc gave; other constructions as usual.
  template <typename U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const ZeroedBlockAllocator<U>&) const { return true; }
};

// The editor's one memory block.
using MemoryBlock = std::vector<uint8_t, ZeroedBlockAllocator<uint8_t>>;

}  // namespace zu
