#pragma once

#include <optional>

#include "commands/hosts/app_state.hpp"
#include "features/update/service/service_settings.hpp"
#include "features/update/service/update_records.hpp"
#include "model/hosts_error.hpp"

namespace pelko::features::update {

// The command `check_update`: runs the service half with the in-memory locale
// (`force` absent means not forced) and, when it succeeds, throttled or not,
// takes installId, lastUpdateCheckAt and minUpdateCheckIntervalSeconds from
// config.json into the state. Blocks its thread for the exchange; run it as a task.
// The reply is `write_result_json` of the result (result_writer.hpp).
model::HostsResult<UpdateCheckResult> check_update(commands::hosts::AppState& state, std::optional<bool> force,
                                                   const ServiceSettings& settings);

}  // namespace pelko::features::update
