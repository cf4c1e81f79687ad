/*
 * Advises the kernel to back with huge pages only the whole 2 MiB pages that lie inside a buffer
 * of at least 4 MiB.
 */
#include "platform/memory_advice.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace pelko::platform {

void prefer_huge_pages(const void* data, std::size_t size) {
  constexpr std::uintptr_t huge_page = 2 * 1024 * 1024;
  if (size < 2 * huge_page) return;
  // Begin rounds up and end rounds down, so 4.5 MiB starting at 1 MiB advises only the span from 2
  // to 4 MiB.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + huge_page - 1) & ~(huge_page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(huge_page - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace pelko::platform
