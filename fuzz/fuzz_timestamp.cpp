// Any text either fails with a message or reads to an instant that writes back and reads again the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/timestamp.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pelko::model::Timestamp;
  const auto read = Timestamp::parse_rfc3339({reinterpret_cast<const char*>(data), size});
  if (!read) {
    if (read.error().empty()) std::abort();
    return 0;
  }
  if (Timestamp::parse_rfc3339(read->to_rfc3339()) != *read) std::abort();
  return 0;
}
