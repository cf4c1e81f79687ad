#pragma once
// Backups of the system hosts file, whatever hosts path is configured.

#include <string>
#include <vector>

#include "commands/hosts/app_state.hpp"
#include "model/backup_info.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"

namespace pelko::commands::hosts {

// Copies the system hosts file to "hosts_<local time>.bak" in the backups
// folder and replies its path. Errors: "Create backup dir: {}", "Backup failed: {}".
model::HostsResult<std::string> create_backup(AppState& state);

// Every entry of the backups folder with the backup extension, newest first;
// an unreadable folder lists nothing. Error: "Create backup dir: {}".
model::HostsResult<std::vector<model::BackupInfo>> list_backups(AppState& state);

// Deletes one backup. Errors: InvalidInput for anything but a backup file,
// "Delete backup failed: {}".
model::HostsResult<void> delete_backup(AppState& state, std::string backup_path);

// Copies the backup over the system hosts file, rebuilds the store from it,
// replaces the group list and flushes the DNS cache (its outcome dropped).
// Errors: InvalidInput for anything but a backup file, "Restore failed: {}",
// and those of reading the hosts file and of writing the store.
model::HostsResult<std::vector<model::HostGroup>> restore_backup(AppState& state, std::string backup_path);

}  // namespace pelko::commands::hosts
