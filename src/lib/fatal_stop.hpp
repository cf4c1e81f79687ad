#pragma once

#include <source_location>
#include <string_view>

namespace pelko::lib {

// Writes the message with its source location to the standard error stream and ends the
// process with code 101.
[[noreturn]] void fatal_stop(std::string_view message, std::source_location where = std::source_location::current());

}  // namespace pelko::lib
