#pragma once

#include <cstddef>

namespace pelko::platform {

// Asks the kernel to back a large, not yet touched buffer with huge pages.
// Filling 100 MB page by page costs more than parsing it on some machines.
// Advice only: nothing changes when the kernel declines.
void prefer_huge_pages(const void* data, std::size_t size);

}  // namespace pelko::platform
