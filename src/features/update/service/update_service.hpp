#pragma once
// The service half of the update check: config.json, throttle, exchange, write-back.

#include <string_view>

#include "features/update/service/config_file_update_state.hpp"
#include "features/update/service/service_settings.hpp"
#include "features/update/service/update_records.hpp"
#include "features/update/service/update_state.hpp"
#include "model/app_config.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::features::update {

// Reads the state (and its locale), and unless forced returns the throttled result when the
// last check is too recent. Otherwise asks the service, stores the check's
// start time, the install id sent and the interval in force in config.json
// (those three fields only, over what the file holds at that moment), and
// returns the result. Fails at once, sending nothing, when the settings name
// no usable service.
model::HostsResult<UpdateCheckResult> run_update_check(UpdateState& state, bool force, const ServiceSettings& settings);

// The check over config.json in `paths`; `on_stored` runs after a real check or a throttled one,
// never after an error.
model::HostsResult<UpdateCheckResult> run_update_check(const storage::AppPaths& paths, std::string_view locale,
                                                       bool force, const ServiceSettings& settings,
                                                       const StoredConfigHandler& on_stored);

}  // namespace pelko::features::update
