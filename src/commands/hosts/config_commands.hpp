#pragma once

#include <string>

#include "commands/hosts/app_state.hpp"
#include "model/app_config.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// A copy of the configuration in memory.
model::AppConfig get_config(AppState& state);

// Saves the page's settings. The active group id and the update check's three
// fields stay those in memory; memory changes only after the file is written.
model::HostsResult<void> save_config(AppState& state, model::AppConfig config);

// The default hosts file; never fails.
std::string get_system_hosts_path(AppState& state);

}  // namespace pelko::commands::hosts
