#pragma once
// The core's half of the desktop program's update check: the program's files stay with the core,
// the exchange with the service runs in the desktop program, which has no root to lose.

#include "commands/hosts/app_state.hpp"
#include "features/update/service/update_service.hpp"
#include "model/app_config.hpp"
#include "model/hosts_error.hpp"

namespace pelko::features::update {

// config.json of the state's program folder, mirrored in the state's memory.
ConfigFileUpdateState update_state_of(commands::hosts::AppState& state);

// The command `read_update_state`: config.json as it is now, with the locale in use.
model::HostsResult<model::AppConfig> read_update_state(commands::hosts::AppState& state);
// The command `refresh_update_state`: memory takes the three update fields from config.json.
model::HostsResult<void> refresh_update_state(commands::hosts::AppState& state);
// The command `store_update_check`: the three update fields of `checked` over config.json and
// into memory; nothing else of it is taken.
model::HostsResult<void> store_update_check(commands::hosts::AppState& state, const model::AppConfig& checked);

}  // namespace pelko::features::update
