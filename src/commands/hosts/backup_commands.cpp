#include "commands/hosts/backup_commands.hpp"

#include "commands/hosts/active_group.hpp"
#include "commands/hosts/backup_folder.hpp"
#include "commands/hosts/dns_flush.hpp"
#include "commands/hosts/group_edit.hpp"
#include "commands/hosts/hosts_write.hpp"
#include "commands/hosts/rebuilt_list.hpp"
#include "parser/hosts_parser.hpp"
#include "platform/file_status.hpp"
#include "platform/local_time.hpp"
#include "platform/lossy_utf8.hpp"
#include "platform/utf8.hpp"
#include "storage/group_store.hpp"
#include "storage/hosts_file.hpp"

namespace pelko::commands::hosts {
namespace {

using model::HostsError;

model::BackupInfo backup_info(const std::filesystem::path& folder, const std::string& name,
                              const platform::FileStatus& status) {
  return model::BackupInfo{
      .name = name,
      .path = (folder / name).native(),
      .modified = platform::format_local_time(status.modified_unix_seconds, "%Y-%m-%d %H:%M:%S"),
      .size = status.size,
  };
}

// The restored groups, switched on (an empty backup gives one empty group, as an empty store
// does), then the stored ones, switched off.
std::vector<model::HostGroup> restored_in_front(std::vector<model::HostGroup>&& restored,
                                                const std::vector<model::HostGroup>& stored) {
  if (restored.empty()) restored.push_back(model::HostGroup::create(parser::default_group_name));
  for (auto& group : restored) group.enabled = true;
  auto kept = model::copy_groups(stored);
  for (auto& group : kept) group.enabled = false;
  restored.insert(restored.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  return std::move(restored);
}

}  // namespace

model::HostsResult<std::string> create_backup(AppState& state) {
  auto made = copy_to_new_backup(state.paths(), state.paths().system_hosts_path);
  if (!made) return std::unexpected(std::move(made.error()));
  return platform::to_lossy_utf8(made->native());
}

model::HostsResult<std::vector<model::BackupInfo>> list_backups(AppState& state) {
  auto folder = backups_dir(state.paths());
  if (!folder) return std::unexpected(std::move(folder.error()));
  std::vector<ListedBackup> backups;
  const auto names = platform::list_directory(*folder);
  if (!names) return std::vector<model::BackupInfo>{};
  for (const auto& name : *names) {
    // A path that is not UTF-8 reaches the page only with replacement marks, and then names no file.
    if (!has_backup_extension(name) || !platform::is_valid_utf8((*folder / name).native())) continue;
    // Only what delete_backup and restore_backup accept.
    const auto status = platform::link_status(*folder / name);
    if (status && is_backup_file(*status)) backups.push_back({backup_info(*folder, name, *status), *status});
  }
  return newest_first(std::move(backups));
}

model::HostsResult<void> delete_backup(AppState& state, std::string backup_path) {
  auto accepted = accept_backup_path(state.paths(), backup_path);
  if (!accepted) return std::unexpected(std::move(accepted.error()));
  if (auto removed = platform::remove_file(*accepted); !removed) {
    return std::unexpected(HostsError::write_hosts_file("Delete backup failed: " + removed.error().text()));
  }
  return {};
}

model::HostsResult<std::vector<model::HostGroup>> restore_backup(AppState& state, std::string backup_path) {
  const auto& paths = state.paths();
  auto accepted = accept_backup_path(paths, backup_path);
  if (!accepted) return std::unexpected(std::move(accepted.error()));
  const auto restore_failed = [](const platform::IoError& error) {
    return std::unexpected(HostsError::write_hosts_file("Restore failed: " + error.text()));
  };
  // Read without following a link, so that nothing but the backup itself is copied.
  const auto content = platform::read_regular_file(*accepted);
  if (!content) return restore_failed(content.error());
  // Loaded before anything is written: a backup the load refuses would leave a hosts file no save could read.
  auto groups = storage::parse_hosts_bytes(accepted->native(), *content);
  if (!groups) return std::unexpected(std::move(groups.error()));
  // The new list will replace the manifest: one that cannot be read would take every group with it.
  if (auto readable = storage::check_manifest_readable(paths); !readable) return std::unexpected(readable.error());
  // The restored groups go in front of the stored ones, which stay, switched off: a group
  // that was off was in no hosts file and no backup, and would be gone for good.
  std::vector<model::HostGroup> list;
  std::size_t restored = 0;
  {
    auto loaded = lock_loaded_groups(state);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    list = restored_in_front(std::move(*groups), **loaded);
    restored = list.size() - (*loaded)->size();
  }

  // Marked only when the configured file is the one restored; any other stays as it was recorded.
  const bool configured = state.config().lock()->hosts_path == paths.system_hosts_path;
  std::optional<HostsWriteMark> mark;
  if (configured) {
    mark.emplace(paths, paths.system_hosts_path, WrittenText::Copied);
    mark->activating(list.front().id);
  }
  if (auto written = storage::write_hosts_text(paths.system_hosts_path, *content, hosts_write_access(state, paths.system_hosts_path),
                                               mark ? mark->before_write() : storage::BeforeHostsWrite());
      !written) {
    if (mark) (void)mark->cancel();
    return restore_failed(written.error());
  }

  // A failure from here on leaves the record open: the next start-up load finishes the
  // restore's text when the store names the group it switches on, and puts back the
  // store's rendering otherwise.
  if (auto stored = store_rebuilt_list(paths, list, restored); !stored) return std::unexpected(std::move(stored.error()));
  // The stored groups keep their ids, so the one that was active would be switched on again at the next start.
  if (auto recorded = record_active_group(state, list.front().id); !recorded) {
    return std::unexpected(std::move(recorded.error()));
  }
  if (mark) (void)mark->settle(*content);
  *state.groups().lock() = model::copy_groups(list);
  (void)flush_dns(state.paths());
  return list;
}

}  // namespace pelko::commands::hosts
