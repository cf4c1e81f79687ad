#include "commands/hosts/active_group.hpp"

#include "storage/config_file.hpp"

namespace pelko::commands::hosts {

model::HostsResult<void> record_active_group(AppState& state, std::string group_id) {
  // In memory first, so that the id stays even when the file lock cannot be taken.
  state.config().lock()->active_group_id = std::move(group_id);
  return storage::with_config_file_lock(state.paths(), [&]() -> model::HostsResult<void> {
    // Copied under the file lock: whatever another writer stored meanwhile is written along.
    const model::AppConfig changed = *state.config().lock();
    return storage::write_config(state.paths(), changed);
  });
}

}  // namespace pelko::commands::hosts
