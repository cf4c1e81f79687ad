#include "features/update/service/config_file_update_state.hpp"

#include "storage/config_file.hpp"

namespace pelko::features::update {
namespace {

// Puts the check's three values over what config.json holds now, so that a
// settings save made during the exchange survives.
// The file and whoever mirrors it in memory change in one step under the file lock.
model::HostsResult<void> store_check(const storage::AppPaths& paths, const model::AppConfig& checked,
                                     const StoredConfigHandler& on_stored) {
  return storage::with_config_file_lock(paths, [&]() -> model::HostsResult<void> {
    model::AppConfig current = storage::load_config_while_locked(paths);
    current.install_id = checked.install_id;
    current.last_update_check_at = checked.last_update_check_at;
    current.min_update_check_interval_seconds = checked.min_update_check_interval_seconds;
    if (auto written = storage::write_config(paths, current); !written) return written;
    on_stored(current);
    return {};
  });
}

model::HostsResult<void> read_back(const storage::AppPaths& paths, const StoredConfigHandler& on_stored) {
  return storage::with_config_file_lock(paths, [&]() -> model::HostsResult<void> {
    on_stored(storage::load_config_while_locked(paths));
    return {};
  });
}

}  // namespace

ConfigFileUpdateState::ConfigFileUpdateState(const storage::AppPaths& paths, std::string locale,
                                             StoredConfigHandler on_stored)
    : paths_(paths), locale_(std::move(locale)), on_stored_(std::move(on_stored)) {}

model::HostsResult<model::AppConfig> ConfigFileUpdateState::read() {
  model::AppConfig config = storage::load_config(paths_);
  config.locale = locale_;
  return config;
}

model::HostsResult<void> ConfigFileUpdateState::refresh() { return read_back(paths_, on_stored_); }

model::HostsResult<void> ConfigFileUpdateState::store(const model::AppConfig& checked) {
  return store_check(paths_, checked, on_stored_);
}

}  // namespace pelko::features::update
