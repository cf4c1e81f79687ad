#pragma once
// The entry table's operations on one group. Each change stamps the group and
// writes its file, then the manifest; the hosts file follows only on save or
// activation.

#include <string>
#include <vector>

#include "commands/hosts/app_state.hpp"
#include "model/host_entry.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// A new, switched-on entry at the end of the group. The address is checked
// before the host name, both before any look-up; the texts are stored as received.
model::HostsResult<model::HostEntry> add_entry(AppState& state, const std::string& group_id, const std::string& ip,
                                               const std::string& hostname, const std::string& comment);

// New texts for an entry, checked as in add_entry where they differ from the stored
// ones, so that texts read from a file stay as they are; its id and switch stay.
model::HostsResult<model::HostEntry> update_entry(AppState& state, const std::string& group_id,
                                                  const std::string& entry_id, const std::string& ip,
                                                  const std::string& hostname, const std::string& comment);

model::HostsResult<void> delete_entry(AppState& state, const std::string& group_id, const std::string& entry_id);

// Sets the switch to `enabled` (an assignment: the same value still stamps and writes).
model::HostsResult<model::HostEntry> toggle_entry(AppState& state, const std::string& group_id,
                                                  const std::string& entry_id, bool enabled);

// The entries in the order of `entry_ids`; unknown ids and repeats are skipped,
// and entries left out keep their relative order after the named ones.
model::HostsResult<void> reorder_entries(AppState& state, const std::string& group_id,
                                         const std::vector<std::string>& entry_ids);

}  // namespace pelko::commands::hosts
