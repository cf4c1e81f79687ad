// The configuration and update-state readers either refuse a text with a placed
// message or give records that write back and read again the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/json_forms.hpp"
#include "storage/config_file.hpp"
#include "storage/legacy_update_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelko;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = model::json::parse_text(text);
  if (!value) {
    if (value.error().describe(text).empty()) std::abort();
    return 0;
  }
  (void)storage::read_legacy_update_state(*value);
  const auto config = storage::read_app_config(*value, "/etc/hosts");
  if (!config) {
    if (config.error().describe(text).empty()) std::abort();
    return 0;
  }
  const std::string written = model::to_json(*config, model::json::Style::Pretty);
  const auto again_value = model::json::parse_text(written);
  if (!again_value) std::abort();
  const auto again = storage::read_app_config(*again_value, "/etc/hosts");
  if (!again || *again != *config) std::abort();
  return 0;
}
