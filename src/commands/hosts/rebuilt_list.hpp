#pragma once

#include <cstddef>
#include <vector>

#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::commands::hosts {

// Stores a group list in place of the stored one, as a store change, where the
// first `added` groups are new (read from a hosts file or made from nothing)
// and the others are stored groups, kept with their files. The new groups'
// files are written under names that no file of the data folder has, then the
// manifest; no other file is touched, so the files of stored groups the list
// no longer holds stay on disk, unloaded. The first failure is returned; a
// crash leaves the old list or the new one.
model::HostsResult<void> store_rebuilt_list(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups,
                                            std::size_t added);

}  // namespace pelko::commands::hosts
