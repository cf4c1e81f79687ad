#pragma once

#include <vector>

#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::commands::hosts {

// Stores a group list built anew (from a hosts file or from nothing): gives
// every group a file of its own, then writes the manifest and each group's
// file in list order. The first failure is returned; what was written stays.
model::HostsResult<void> store_rebuilt_list(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups);

}  // namespace pelko::commands::hosts
