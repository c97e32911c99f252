#pragma once
// The free physical memory: the kernel's available-memory figure, or the figure a test set.
#include <cstdint>
#include <optional>

namespace zx {

std::uint64_t FreePhysicalMemory();
// A fixed figure for tests; nothing restores the kernel's.
void SetFreePhysicalMemory(std::optional<std::uint64_t> bytes);

}  // namespace zx
