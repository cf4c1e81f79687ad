#pragma once

#include <filesystem>
#include <string>

namespace pelko::storage {

// Where the program keeps its files and which hosts file is the system's.
// Fixed at start-up; tests and the development server point both elsewhere.
struct AppPaths {
  std::filesystem::path app_dir;   // config.json, config.lock, update-state.json, data/, backups/
  std::string system_hosts_path;   // the default hosts file, backups and restores
  // The system's DNS cache flush: looked up on PATH unless absolute, as a root core's is.
  std::string dns_flush_program = "resolvectl";

  // The folder beside the running executable and this platform's hosts file.
  static AppPaths for_this_executable();

  std::filesystem::path config_file() const { return app_dir / "config.json"; }
  std::filesystem::path config_lock_file() const { return app_dir / "config.lock"; }
  std::filesystem::path legacy_update_state_file() const { return app_dir / "update-state.json"; }
  std::filesystem::path data_dir() const { return app_dir / "data"; }
  std::filesystem::path backups_dir() const { return app_dir / "backups"; }
};

}  // namespace pelko::storage
