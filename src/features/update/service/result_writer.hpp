#pragma once

#include <string>

#include "features/update/service/update_records.hpp"
#include "model/json/json_writer.hpp"

namespace pelko::features::update {

// camelCase keys in field order, every key present, null for an empty optional.
void write_json(model::json::JsonWriter& writer, const UpdateCheckResult& result);

// The compact reply text of `check_update`.
std::string write_result_json(const UpdateCheckResult& result);

}  // namespace pelko::features::update
