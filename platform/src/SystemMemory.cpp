/*
 * Gives the available physical memory in bytes: a fixed value if one is set, else MemAvailable
 * from /proc/meminfo, or 0 if that can't be read.
 */
#include "platform/SystemMemory.h"

#include <fstream>
#include <string>

namespace zx {
namespace {
std::optional<std::uint64_t> gFixed;
}

std::uint64_t FreePhysicalMemory() {
  if (gFixed) return *gFixed;
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t kb = 0;
  std::string unit;
  while (in >> key >> kb) {
    // Drops the rest of the line, so the next read starts at a key.
    std::getline(in, unit);
    if (key == "MemAvailable:") return kb * 1024;
  }
  return 0;
}

void SetFreePhysicalMemory(std::optional<std::uint64_t> bytes) { gFixed = bytes; }

}  // namespace zx
