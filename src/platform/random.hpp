#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pelko::platform {

// Fills the span from the operating system's cryptographically secure source.
// Draws are buffered per thread, so many small requests cost few system calls.
void fill_random(std::span<std::uint8_t> out);

}  // namespace pelko::platform
