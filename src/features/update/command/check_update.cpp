/*
 * Binds the state's config.json to an update state and runs the check on it, unforced when force
 * is absent.
 */
#include "features/update/command/check_update.hpp"

#include "features/update/command/update_state_commands.hpp"

namespace pelko::features::update {

model::HostsResult<UpdateCheckResult> check_update(commands::hosts::AppState& state, std::optional<bool> force,
                                                   const ServiceSettings& settings) {
  ConfigFileUpdateState file = update_state_of(state);
  return run_update_check(file, force.value_or(false), settings);
}

}  // namespace pelko::features::update
