#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_rights.hpp"

namespace pelko::storage {

// Where the program keeps its files and which hosts file is the system's.
// Fixed at start-up; tests and the development server point both elsewhere.
struct AppPaths {
  std::filesystem::path app_dir;   // config.json, config.lock, update-state.json, data/, backups/
  std::string system_hosts_path;   // the default hosts file, backups and restores
  // The system's DNS cache flush: looked up on PATH unless absolute, as a root core's is.
  std::string dns_flush_program = "resolvectl";
  // The user a root core acts for: a hosts path other than the system's is read and written with
  // that user's rights, so that a path in the settings never reaches a file the user could not.
  // None: the process's own rights.
  std::optional<platform::FileIdentity> desktop_user = std::nullopt;

  std::filesystem::path config_file() const { return app_dir / "config.json"; }
  std::filesystem::path config_lock_file() const { return app_dir / "config.lock"; }
  std::filesystem::path legacy_update_state_file() const { return app_dir / "update-state.json"; }
  std::filesystem::path data_dir() const { return app_dir / "data"; }
  std::filesystem::path backups_dir() const { return app_dir / "backups"; }
  // Whose rights the hosts file at `path` is opened with.
  std::optional<platform::FileIdentity> rights_for(std::string_view path) const {
    return path == system_hosts_path ? std::nullopt : desktop_user;
  }
};

}  // namespace pelko::storage
