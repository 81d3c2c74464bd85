#include "platform/posix_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace zu {

int64_t systemAvailableMemory() {
  if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, f) != nullptr) {
      if (std::sscanf(line, "MemAvailable: %lld kB", &kib) == 1) break;
    }
    std::fclose(f);
    if (kib >= 0) return static_cast<int64_t>(kib) * 1024;
  }
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<int64_t>(pages) * pageSize;
}

bool allocateZeroedBlock(MemoryBlock& block, size_t bytes) {
  MemoryBlock fresh;
  try {
    fresh.resize(bytes);
  } catch (const std::bad_alloc&) {
    block.clear();
    block.shrink_to_fit();
    return false;
  } catch (const std::length_error&) {
    block.clear();
    block.shrink_to_fit();
    return false;
  }
  block.swap(fresh);
  // A large block in huge pages: a text of a gigabyte then costs a few
  // hundred page faults instead of a quarter of a million. Only the whole
  // huge pages inside the block are asked for.
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (bytes >= 4 * kHuge) {
    const auto start = reinterpret_cast<uintptr_t>(block.data());
    const uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (start + bytes) & ~(kHuge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  return true;
}

}  // namespace zu
