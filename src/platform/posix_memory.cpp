#include "platform/posix_memory.h"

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
  return true;
}

}  // namespace zu
