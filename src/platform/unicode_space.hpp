#pragma once
// White space of this system's texts: the Unicode White_Space set, not ASCII's.

#include <cstddef>
#include <string_view>

namespace pelko::platform {

// Byte length of the white-space character that starts `text`, or 0.
std::size_t leading_space_length(std::string_view text);

// Byte length of the white-space character that ends `text`, or 0.
std::size_t trailing_space_length(std::string_view text);

std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::string_view trim(std::string_view text);

}  // namespace pelko::platform
