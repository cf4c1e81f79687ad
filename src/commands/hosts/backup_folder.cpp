#include "commands/hosts/backup_folder.hpp"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "platform/file_status.hpp"
#include "platform/files.hpp"
#include "platform/local_time.hpp"

namespace pelko::commands::hosts {
namespace {

// Far more than anyone makes by hand; a bound keeps a folder full of them from stalling the command.
constexpr unsigned backups_per_second = 1000;

// The absolute, normalised spelling of a path that need not exist, without a trailing separator.
std::filesystem::path lexical_absolute(const std::filesystem::path& path) {
  std::error_code ignored;
  auto spelled = std::filesystem::absolute(path, ignored).lexically_normal();
  if (!spelled.has_filename() && spelled.has_relative_path()) spelled = spelled.parent_path();
  return spelled;
}

}  // namespace

model::HostsResult<std::filesystem::path> backups_dir(const storage::AppPaths& paths) {
  auto folder = paths.backups_dir();
  if (platform::path_exists(folder)) return folder;
  if (auto created = platform::create_directory_tree(folder); !created) {
    return std::unexpected(model::HostsError::write_hosts_file("Create backup dir: " + created.error().text()));
  }
  return folder;
}

model::HostsResult<std::filesystem::path> copy_to_new_backup(const storage::AppPaths& paths,
                                                             const std::filesystem::path& from) {
  const std::string made_at = platform::format_local_now("%Y%m%d_%H%M%S");
  auto folder = backups_dir(paths);
  if (!folder) return std::unexpected(std::move(folder.error()));
  const auto name_for = [&](unsigned attempt) {
    const std::string suffix = attempt == 0 ? "" : "_" + std::to_string(attempt + 1);
    return *folder / ("hosts_" + made_at + suffix + ".bak");
  };
  // Through a temporary file and a rename: a failed copy leaves no cut backup behind.
  auto made = platform::copy_file_to_new(from, name_for, backups_per_second);
  if (!made) return std::unexpected(model::HostsError::write_hosts_file("Backup failed: " + made.error().text()));
  return std::move(*made);
}

bool has_backup_extension(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && file_name.substr(dot + 1) == "bak";
}

bool is_backup_file(const platform::FileStatus& status) { return status.kind == platform::FileKind::Regular; }

model::HostsResult<std::filesystem::path> accept_backup_path(const storage::AppPaths& paths, std::string_view text) {
  const auto folder = paths.backups_dir();
  const auto refuse = [&] {
    return std::unexpected(model::HostsError::invalid_input("Not a backup file: " + std::string(text)));
  };
  // A NUL would cut the path short where the system reads it.
  if (text.find('\0') != std::string_view::npos) return refuse();
  const std::filesystem::path given(text);
  const std::filesystem::path name = given.filename();
  if (!has_backup_extension(name.native()) || !given.has_parent_path()) return refuse();

  // Compared as real paths, so that "..", doubled separators and links cannot lead elsewhere.
  const auto real_folder = platform::real_path(folder);
  const auto real_parent = platform::real_path(given.parent_path());
  if (!real_folder) {
    // No folder, so no backup: a path into where it would be is passed on for the command to fail.
    if (real_parent || lexical_absolute(folder) != lexical_absolute(given.parent_path())) return refuse();
    return folder / name;
  }
  if (!real_parent || *real_folder != *real_parent) return refuse();

  std::filesystem::path resolved = *real_folder / name;
  if (const auto status = platform::link_status(resolved); status && !is_backup_file(*status)) return refuse();
  return resolved;
}

std::vector<model::BackupInfo> newest_first(std::vector<ListedBackup> listed) {
  std::ranges::stable_sort(listed, std::ranges::greater{}, [](const ListedBackup& backup) {
    return std::tie(backup.info.modified, backup.status.modified_unix_seconds, backup.status.modified_nanoseconds);
  });
  std::vector<model::BackupInfo> backups;
  backups.reserve(listed.size());
  for (auto& backup : listed) backups.push_back(std::move(backup.info));
  return backups;
}

}  // namespace pelko::commands::hosts
