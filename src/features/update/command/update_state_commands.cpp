/*
 * Wraps an AppState's paths, locale and config in a ConfigFileUpdateState and gives each
 * update-state command one call on it.
 */
#include "features/update/command/update_state_commands.hpp"

namespace pelko::features::update {

ConfigFileUpdateState update_state_of(commands::hosts::AppState& state) {
  // The locale is copied once here, while the handler captures state by reference and locks its
  // config on each call, so the returned object must not outlive state.
  return ConfigFileUpdateState(state.paths(), state.config().lock()->locale, [&state](const model::AppConfig& stored) {
    auto config = state.config().lock();
    config->install_id = stored.install_id;
    config->last_update_check_at = stored.last_update_check_at;
    config->min_update_check_interval_seconds = stored.min_update_check_interval_seconds;
  });
}

model::HostsResult<model::AppConfig> read_update_state(commands::hosts::AppState& state) {
  return update_state_of(state).read();
}

model::HostsResult<void> refresh_update_state(commands::hosts::AppState& state) {
  return update_state_of(state).refresh();
}

model::HostsResult<void> store_update_check(commands::hosts::AppState& state, const model::AppConfig& checked) {
  return update_state_of(state).store(checked);
}

}  // namespace pelko::features::update
