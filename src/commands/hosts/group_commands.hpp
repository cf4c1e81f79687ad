#pragma once
// Creating, renaming and ordering groups. Names are kept exactly as received;
// the store gives groups whose names collide files of their own.

#include <string>
#include <vector>

#include "commands/hosts/app_state.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// A new, switched-off group without entries at the end of the list.
// Writes the manifest, then the group's (empty) file.
model::HostsResult<model::HostGroup> add_group(AppState& state, const std::string& name);

// Writes the manifest, then moves the group's file to the new name.
model::HostsResult<model::HostGroup> rename_group(AppState& state, const std::string& group_id, const std::string& name);

// The groups in the order of `group_ids`; unknown ids and repeats are skipped,
// and groups left out keep their relative order after the named ones.
model::HostsResult<void> reorder_groups(AppState& state, const std::vector<std::string>& group_ids);

}  // namespace pelko::commands::hosts
