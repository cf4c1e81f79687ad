#include "storage/config_file.hpp"

#include <optional>

#include "model/json_forms.hpp"
#include "model/uuid.hpp"
#include "platform/file_lock.hpp"
#include "platform/files.hpp"
#include "platform/unicode_space.hpp"
#include "storage/legacy_update_state.hpp"

namespace pelko::storage {
namespace {

// The JSON value of a whole UTF-8 file, or nothing when it is missing or unreadable.
std::optional<model::json::Value> read_json_file(const std::filesystem::path& file) {
  if (!platform::path_exists(file)) return std::nullopt;
  auto text = platform::read_text_file(file);
  if (!text) return std::nullopt;
  auto value = model::json::parse_text(*text);
  if (!value) return std::nullopt;
  return std::move(*value);
}

model::AppConfig read_config_file(const AppPaths& paths) {
  if (auto value = read_json_file(paths.config_file())) {
    if (auto config = read_app_config(*value, paths.system_hosts_path)) return std::move(*config);
  }
  return model::AppConfig::defaults(paths.system_hosts_path);
}

// Another holder only reads and writes config.json, so a longer wait means something is
// wrong; the callers, the main loop among them, get an error rather than a hang.
constexpr std::chrono::seconds config_lock_patience{5};

platform::IoResult<platform::FileLock> lock_config_file(const AppPaths& paths) {
  return platform::FileLock::acquire(paths.config_lock_file(), config_lock_patience);
}

model::HostsError write_config_error(const platform::IoError& error) {
  return model::HostsError::write_hosts_file("Write config: " + error.text());
}

}  // namespace

model::AppConfig load_config(const AppPaths& paths) {
  // Without the lock (no folder, or a wait that ran out) the load still gives its result.
  auto lock = lock_config_file(paths);
  return load_config_while_locked(paths);
}

model::AppConfig load_config_while_locked(const AppPaths& paths) {
  model::AppConfig config = read_config_file(paths);
  bool repaired = false;
  if (platform::trim(config.install_id).empty()) {
    config.install_id = model::new_id();
    repaired = true;
  }
  if (config.min_update_check_interval_seconds == 0) {
    config.min_update_check_interval_seconds = model::default_update_check_interval_seconds;
    repaired = true;
  }
  // The older file's values win over the repairs above.
  const bool migrated = migrate_legacy_update_state(paths, config);
  if (repaired || migrated) (void)write_config(paths, config);  // dropped: loading never fails
  return config;
}

model::HostsResult<void> write_config(const AppPaths& paths, const model::AppConfig& config) {
  // The pretty writer cannot fail: every record field has a JSON form.
  const std::string text = model::to_json(config, model::json::Style::Pretty);
  if (auto written = platform::write_file_atomic(paths.config_file(), text); !written) {
    return std::unexpected(write_config_error(written.error()));
  }
  return {};
}

bool migrate_legacy_update_state(const AppPaths& paths, model::AppConfig& config) {
  const auto file = paths.legacy_update_state_file();
  const auto value = read_json_file(file);
  if (!value) return false;  // left in place: the next load tries again
  auto state = read_legacy_update_state(*value);
  if (!state) return false;

  if (!platform::trim(state->install_id).empty()) config.install_id = std::move(state->install_id);
  if (state->last_check_at) config.last_update_check_at = state->last_check_at;
  if (state->min_check_interval_seconds != 0) {
    config.min_update_check_interval_seconds = state->min_check_interval_seconds;
  }
  (void)platform::remove_file(file);  // a file that stays is taken over once more, to the same effect
  return true;
}

model::HostsResult<void> with_config_file_lock(const AppPaths& paths,
                                               const std::function<model::HostsResult<void>()>& change) {
  auto lock = lock_config_file(paths);
  if (!lock) return std::unexpected(write_config_error(lock.error()));
  return change();
}

}  // namespace pelko::storage
