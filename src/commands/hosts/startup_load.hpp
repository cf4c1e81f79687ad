#pragma once

#include <functional>
#include <vector>

#include "commands/hosts/app_state.hpp"
#include "commands/hosts/load_report.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// The page's start-up load: rebuilds the group list from the store, seeds the
// store from the hosts file when no group has an entry, makes sure one group
// exists, takes lines changed outside the program into the active group, and
// leaves only the active group switched on. Whether the hosts file was changed
// outside the program is told by the write record (hosts_write.hpp): a file
// this program left as it is is not taken over, and one whose write a crash
// cut short is re-applied from the store. The list in memory is replaced only
// when every write has succeeded. The page's reply also tells what the load found
// (load_report.hpp).
model::HostsResult<std::vector<model::HostGroup>> read_hosts_file(AppState& state);

// The same load, run at start before the page asks; the page's first read takes its list while
// nothing the list was made from has changed since (load_ahead.hpp), and loads again otherwise.
void load_groups_ahead(AppState& state);

// What the load is made from as it stands now: the configuration it follows, the names in the
// store's folder, the content of every file there (manifest, group files, write record) and of
// the hosts file.
LoadInputs load_inputs(AppState& state);

// The same load, handing `use` the new list as the state holds it, under the group-list lock,
// with what the load found, instead of returning a copy: the reply of a blocklist is written
// without a second list.
model::HostsResult<void> read_hosts_file_into(AppState& state, const std::function<void(const LoadedGroups&)>& use);

}  // namespace pelko::commands::hosts
