#pragma once

#include <vector>

#include "commands/hosts/app_state.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// The page's start-up load: rebuilds the group list from the store, seeds the
// store from the hosts file when no group has an entry, makes sure one group
// exists, takes lines changed outside the program into the active group, and
// leaves only the active group switched on. The list in memory is replaced
// only when every write has succeeded.
model::HostsResult<std::vector<model::HostGroup>> read_hosts_file(AppState& state);

}  // namespace pelko::commands::hosts
