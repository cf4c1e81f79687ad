#pragma once
// Look-ups by id: a front-to-back scan comparing the id text exactly.

#include <string_view>
#include <vector>

#include "model/host_group.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// The first group with the id, or GroupNotFound naming the id.
model::HostsResult<model::HostGroup*> find_group(std::vector<model::HostGroup>& groups, std::string_view id);

// The first entry with the id, or EntryNotFound naming the id.
model::HostsResult<model::HostEntry*> find_entry(model::HostGroup& group, std::string_view id);

}  // namespace pelko::commands::hosts
