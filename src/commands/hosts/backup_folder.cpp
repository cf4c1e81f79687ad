#include "commands/hosts/backup_folder.hpp"

#include <algorithm>
#include <functional>

#include "platform/file_status.hpp"

namespace pelko::commands::hosts {

model::HostsResult<std::filesystem::path> backups_dir(const storage::AppPaths& paths) {
  auto folder = paths.backups_dir();
  if (platform::path_exists(folder)) return folder;
  if (auto created = platform::create_directory_tree(folder); !created) {
    return std::unexpected(model::HostsError::write_hosts_file("Create backup dir: " + created.error().text()));
  }
  return folder;
}

bool has_backup_extension(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && file_name.substr(dot + 1) == "bak";
}

model::HostsResult<std::filesystem::path> accept_backup_path(const storage::AppPaths& paths, std::string_view text) {
  auto folder = backups_dir(paths);
  if (!folder) return std::unexpected(std::move(folder.error()));
  const auto refuse = [&] {
    return std::unexpected(model::HostsError::invalid_input("Not a backup file: " + std::string(text)));
  };
  // A NUL would cut the path short where the system reads it.
  if (text.find('\0') != std::string_view::npos) return refuse();
  const std::filesystem::path given(text);
  const std::filesystem::path name = given.filename();
  if (!has_backup_extension(name.native()) || !given.has_parent_path()) return refuse();

  // Compared as real paths, so that "..", doubled separators and links cannot lead elsewhere.
  const auto real_folder = platform::real_path(*folder);
  const auto real_parent = platform::real_path(given.parent_path());
  if (!real_folder || !real_parent || *real_folder != *real_parent) return refuse();

  std::filesystem::path resolved = *real_folder / name;
  if (const auto status = platform::link_status(resolved); status && status->kind != platform::FileKind::Regular) {
    return refuse();
  }
  return resolved;
}

void sort_backups_newest_first(std::vector<model::BackupInfo>& backups) {
  std::ranges::stable_sort(backups, std::ranges::greater{}, &model::BackupInfo::modified);
}

}  // namespace pelko::commands::hosts
