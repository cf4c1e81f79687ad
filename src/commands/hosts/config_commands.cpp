/*
 * Reads and saves the configuration. save_config runs inside the config file lock, carries four
 * fields over from memory into the incoming settings, writes the file, and only then swaps the new
 * settings into memory.
 */
#include "commands/hosts/config_commands.hpp"

#include "storage/config_file.hpp"

namespace pelko::commands::hosts {

model::AppConfig get_config(AppState& state) { return state.config().copy(); }

model::HostsResult<void> save_config(AppState& state, model::AppConfig config) {
  return storage::with_config_file_lock(state.paths(), [&]() -> model::HostsResult<void> {
    {
      // The config lock is held only while fields are copied and is released before the file
      // write; the swap below takes it again.
      auto current = state.config().lock();
      config.active_group_id = current->active_group_id;
      config.install_id = current->install_id;
      config.last_update_check_at = current->last_update_check_at;
      config.min_update_check_interval_seconds = current->min_update_check_interval_seconds;
    }
    if (auto written = storage::write_config(state.paths(), config); !written) return written;
    *state.config().lock() = std::move(config);
    return {};
  });
}

std::string get_system_hosts_path(AppState& state) { return state.paths().system_hosts_path; }

}  // namespace pelko::commands::hosts
