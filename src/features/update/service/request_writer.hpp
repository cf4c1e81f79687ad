#pragma once

#include <string>

#include "features/update/service/update_records.hpp"

namespace pelko::features::update {

// The request body: compact UTF-8 JSON, snake_case keys in field order.
std::string write_request_json(const UpdateCheckRequest& request);

}  // namespace pelko::features::update
