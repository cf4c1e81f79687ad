#include "commands/hosts/active_group.hpp"

#include "storage/config_file.hpp"

namespace pelko::commands::hosts {

model::HostsResult<void> record_active_group(AppState& state, std::string group_id) {
  return storage::with_config_file_lock(state.paths(), [&]() -> model::HostsResult<void> {
    model::AppConfig changed;
    {
      auto config = state.config().lock();
      config->active_group_id = std::move(group_id);
      changed = *config;
    }
    return storage::write_config(state.paths(), changed);
  });
}

}  // namespace pelko::commands::hosts
