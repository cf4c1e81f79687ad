#pragma once
// update-state.json: where older versions kept the update check's bookkeeping.

#include <cstdint>
#include <optional>
#include <string>

#include "model/json/json_value.hpp"
#include "model/timestamp.hpp"

namespace pelko::storage {

struct LegacyUpdateState {
  std::string install_id;
  std::optional<model::Timestamp> last_check_at;
  std::uint64_t min_check_interval_seconds = 0;
};

// Object form (other keys skipped) or array form of the three values.
model::json::ReadResult<LegacyUpdateState> read_legacy_update_state(const model::json::Value& value);

}  // namespace pelko::storage
