#pragma once

#include <mutex>
#include <vector>

#include "commands/hosts/guarded.hpp"
#include "commands/hosts/load_ahead.hpp"
#include "model/app_config.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::commands::hosts {

// The application state the commands share. Lock order: `groups` before
// `config`; nothing takes `groups` while holding `config`.
class AppState {
 public:
  AppState(storage::AppPaths paths, model::AppConfig config) : paths_(std::move(paths)), config_(std::move(config)) {}
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  Guarded<std::vector<model::HostGroup>>& groups() { return groups_; }
  Guarded<model::AppConfig>& config() { return config_; }
  // The outcome of the last start-up load. Until one has succeeded, and again
  // after one failed, the list in memory is not the store's: written, it would
  // drop every stored group it lacks. Set only while `groups` is locked.
  Guarded<model::HostsResult<void>>& last_load() { return last_load_; }
  const storage::AppPaths& paths() const { return paths_; }
  // Held across every apply to a hosts file and every copy over one, so that
  // writes of hosts files never interleave.
  std::mutex& hosts_write_lock() { return hosts_write_lock_; }
  // The start-up load run before the page's first read, for that read.
  LoadAhead& load_ahead() { return load_ahead_; }

 private:
  const storage::AppPaths paths_;
  Guarded<std::vector<model::HostGroup>> groups_;
  Guarded<model::AppConfig> config_;
  Guarded<model::HostsResult<void>> last_load_{
      std::unexpected(model::HostsError::read_hosts_file("The group list has not been loaded"))};
  std::mutex hosts_write_lock_;
  LoadAhead load_ahead_;
};

}  // namespace pelko::commands::hosts
