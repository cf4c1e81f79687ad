#pragma once
// The "backups" folder beside the executable and which of its entries are backups.

#include <filesystem>
#include <string_view>
#include <vector>

#include "model/backup_info.hpp"
#include "model/hosts_error.hpp"
#include "platform/file_status.hpp"
#include "storage/app_paths.hpp"

namespace pelko::commands::hosts {

// The backups folder, created with its missing parents when it is not there.
// Error: "Create backup dir: {}".
model::HostsResult<std::filesystem::path> backups_dir(const storage::AppPaths& paths);

// Copies `from` into the backups folder as "hosts_{local time %Y%m%d_%H%M%S}.bak", a later
// copy in the same second taking the next free "_2", "_3", ... rather than replacing one; the
// path of the copy. Errors: "Create backup dir: {}", "Backup failed: {}".
model::HostsResult<std::filesystem::path> copy_to_new_backup(const storage::AppPaths& paths,
                                                             const std::filesystem::path& from);

// Whether the part of the name after its last "." (a leading "." starts no
// extension) is exactly "bak".
bool has_backup_extension(std::string_view file_name);

// Whether an entry of the backups folder with the backup extension is a backup:
// a regular file itself, not a link, folder or device named like one.
bool is_backup_file(const platform::FileStatus& status);

// The path to operate on when `text` names a regular file directly inside the
// backups folder with the backup extension, however the folder is spelled; a
// missing file (or a missing folder) passes, so that the command itself reports
// it. Anything else — another folder, another extension, a link, a folder or
// device named like a backup — is InvalidInput. Creates nothing.
model::HostsResult<std::filesystem::path> accept_backup_path(const storage::AppPaths& paths, std::string_view text);

// A backup as listed, with its file's status.
struct ListedBackup {
  model::BackupInfo info;
  platform::FileStatus status;
};

// Newest first: by `modified` text, larger first (newest first for these fixed-width times), and
// within one second by the file's time to the nanosecond, so that backups made in one second are
// listed in the order they were made.
std::vector<model::BackupInfo> newest_first(std::vector<ListedBackup> listed);

}  // namespace pelko::commands::hosts
