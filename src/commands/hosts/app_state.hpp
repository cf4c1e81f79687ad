#pragma once

#include <mutex>
#include <vector>

#include "commands/hosts/guarded.hpp"
#include "commands/hosts/load_ahead.hpp"
#include "model/app_config.hpp"
#include "model/host_group.hpp"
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
  std::mutex hosts_write_lock_;
  LoadAhead load_ahead_;
};

}  // namespace pelko::commands::hosts
