#pragma once
// config.json beside the executable, and the older update-state.json it takes over.

#include <functional>
#include <string_view>

#include "model/app_config.hpp"
#include "model/hosts_error.hpp"
#include "model/json/json_value.hpp"
#include "storage/app_paths.hpp"

namespace pelko::storage {

// Reads a configuration in its object or array form; `system_hosts_path` and a
// fresh id fill the defaults. Used for the file and for command arguments alike.
model::json::ReadResult<model::AppConfig> read_app_config(const model::json::Value& value,
                                                           std::string_view system_hosts_path);

// The configuration from config.json with its repairs and the take-over of
// update-state.json; the defaults when the file is missing or invalid. Never fails.
// Takes the file lock for the repairs' write-back, waiting for it at most 5 seconds.
model::AppConfig load_config(const AppPaths& paths);

// The same, for callers inside `with_config_file_lock`.
model::AppConfig load_config_while_locked(const AppPaths& paths);

// Writes config.json whole (atomically). Errors: "Serialize config: {}", "Write config: {}".
model::HostsResult<void> write_config(const AppPaths& paths, const model::AppConfig& config);

// Takes update-state.json over into `config`; whether it was taken over.
bool migrate_legacy_update_state(const AppPaths& paths, model::AppConfig& config);

// Every read-modify-write of config.json runs inside this, one at a time across
// threads and processes, so that no writer puts back older values over another's.
// The callback receives nothing and returns what the caller wants; the lock
// (config.lock, which only this user can take) is held for the whole call. A
// lock held elsewhere for 5 seconds ends the call with "Write config: {}" and
// the callback unrun. Not reentrant.
model::HostsResult<void> with_config_file_lock(const AppPaths& paths,
                                               const std::function<model::HostsResult<void>()>& change);

}  // namespace pelko::storage
