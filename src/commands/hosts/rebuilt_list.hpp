#pragma once

#include <vector>

#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::commands::hosts {

// Stores a group list built anew (from a hosts file or from nothing) in place
// of the stored one, as a store change: every group's file under a name the
// old store does not use, then the manifest, then the old files go; a group
// whose plain name the old store held then moves to it, as a second change.
// The first failure is returned; a crash leaves the old list or the new one.
model::HostsResult<void> store_rebuilt_list(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups);

}  // namespace pelko::commands::hosts
