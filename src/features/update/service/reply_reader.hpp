#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "features/update/service/update_records.hpp"

namespace pelko::features::update {

// Reads the service's reply body as a whole: unknown keys are skipped anywhere,
// a known key given twice, a missing required key or a value of the wrong type
// fails the whole read. The error is one line naming the fault and its place.
std::expected<UpdateApiResponse, std::string> read_update_response(std::string_view body);

}  // namespace pelko::features::update
