#include "platform/local_time.hpp"

#include <ctime>

namespace pelko::platform {

std::string format_local_time(std::int64_t unix_seconds, const char* format) {
  const auto seconds = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  // localtime_r does not promise to read TZ afresh; tzset makes a changed zone count.
  ::tzset();
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  char buffer[128];
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, length);
}

std::string format_local_now(const char* format) { return format_local_time(std::time(nullptr), format); }

}  // namespace pelko::platform
