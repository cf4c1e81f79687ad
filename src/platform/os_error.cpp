#include "platform/os_error.hpp"

#include <cstring>

namespace pelko::platform {

IoError IoError::from_errno(int code) {
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* message = strerror_r(code, buffer, sizeof buffer);
  return IoError{code, message};
}

IoError IoError::plain(std::string message) { return IoError{0, std::move(message)}; }

std::string IoError::text() const {
  if (code == 0) return message;
  return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace pelko::platform
