#pragma once

#include <string>

#include "commands/hosts/app_state.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// Sets the configuration's active group id and writes config.json. The id
// stays in memory when the file cannot be locked or written. Takes the
// configuration lock: the caller may hold the group-list lock (taken first),
// never the configuration lock.
model::HostsResult<void> record_active_group(AppState& state, std::string group_id);

}  // namespace pelko::commands::hosts
