#include "storage/legacy_update_state.hpp"

#include <array>

#include "model/json/struct_reader.hpp"
#include "model/json/value_readers.hpp"

namespace pelko::storage {

model::json::ReadResult<LegacyUpdateState> read_legacy_update_state(const model::json::Value& value) {
  using namespace model::json;
  LegacyUpdateState state;
  // In the array form "lastCheckAt" is required like the others; the object form may leave it out.
  const bool object_form = value.kind == Value::Kind::Object;
  const std::array<Field, 3> fields{{
      {"installId", true, into(state.install_id, read_string)},
      {"lastCheckAt", !object_form, into(state.last_check_at, read_optional_timestamp)},
      {"minCheckIntervalSeconds", true, into(state.min_check_interval_seconds, read_u64)},
  }};
  if (auto read = read_struct(value, "struct LegacyUpdateState", fields, extra_values_policy(value)); !read) {
    return std::unexpected(std::move(read.error()));
  }
  return state;
}

}  // namespace pelko::storage
