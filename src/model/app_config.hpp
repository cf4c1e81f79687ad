#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/timestamp.hpp"

namespace pelko::model {

inline constexpr std::uint64_t default_update_check_interval_seconds = 3600;

// The user's settings and the update check's bookkeeping. No field is validated here.
struct AppConfig {
  std::string hosts_path;
  bool auto_save = false;
  std::string theme = "system";
  std::string locale = "zh-CN";
  bool flush_dns_on_save = true;
  std::string active_group_id;
  std::string shortcut_toggle_window = "Alt+H";
  std::string install_id;
  std::optional<Timestamp> last_update_check_at;
  std::uint64_t min_update_check_interval_seconds = default_update_check_interval_seconds;

  // Every default, with the given hosts path and a fresh install id.
  static AppConfig defaults(std::string system_hosts_path);

  friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

}  // namespace pelko::model
