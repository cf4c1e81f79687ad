#pragma once

#include <cstdint>
#include <string>

namespace pelko::platform {

// The instant (seconds since the Unix epoch) in the local time zone, formatted
// with strftime's `format`; the empty text when it cannot be converted.
std::string format_local_time(std::int64_t unix_seconds, const char* format);

// The current local time, formatted the same way.
std::string format_local_now(const char* format);

}  // namespace pelko::platform
