#pragma once
// The service half of the update check: config.json, throttle, exchange, write-back.

#include <functional>

#include "model/app_config.hpp"
#include <string_view>

#include "features/update/service/service_settings.hpp"
#include "features/update/service/update_records.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::features::update {

// Reads config.json, and unless forced returns the throttled result when the
// last check is too recent. Otherwise asks the service, stores the check's
// start time, the install id sent and the interval in force in config.json
// (those three fields only, over what the file holds at that moment), and
// returns the result. Fails at once, sending nothing, when the settings name
// no usable service.
// Called, under the file lock, with config.json as the call leaves it.
using StoredConfigHandler = std::function<void(const model::AppConfig&)>;

// `on_stored` runs after a real check or a throttled one, never after an error.
model::HostsResult<UpdateCheckResult> run_update_check(const storage::AppPaths& paths, std::string_view locale,
                                                       bool force, const ServiceSettings& settings,
                                                       const StoredConfigHandler& on_stored);

}  // namespace pelko::features::update
