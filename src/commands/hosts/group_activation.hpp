#pragma once

#include <string>
#include <vector>

#include "commands/hosts/activated_groups.hpp"
#include "commands/hosts/app_state.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// A copy of the group list.
std::vector<model::HostGroup> get_groups(AppState& state);

// Makes the group the only switched-on one, applies the hosts file before
// replying (keeping a file changed outside as a backup first, as a save
// does), then writes the manifest and the active group id. When any of
// these writes fails, what the others changed (the switches, the group's
// update time, the hosts file, the manifest) is put back and the error
// returned. When the file changed and flush-on-save is set, the DNS cache is
// flushed in the background. The reply names the backup of a file changed outside.
model::HostsResult<ActivatedGroups> activate_group(AppState& state, std::string group_id);

// Removes the group and its file. When it was switched on, the first remaining
// group is switched on and becomes the active group (none left: no active group).
model::HostsResult<std::vector<model::HostGroup>> delete_group(AppState& state, std::string group_id);

}  // namespace pelko::commands::hosts
