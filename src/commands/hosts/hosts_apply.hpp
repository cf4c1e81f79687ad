#pragma once

#include "commands/hosts/app_state.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// Applies the switched-on groups to the configured hosts file; when the file
// changed and flush-on-save is set, flushes the DNS cache (its outcome
// dropped). Memory and the store are not changed.
model::HostsResult<void> write_hosts_file(AppState& state);

}  // namespace pelko::commands::hosts
