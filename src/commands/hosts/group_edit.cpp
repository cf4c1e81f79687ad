/*
 * Holds the shared steps of group commands: taking the group-list lock, gated on the last start-up
 * load, and writing the store in a fixed order, with the group file before the manifest, or as one
 * store change for an appended group.
 */
#include "commands/hosts/group_edit.hpp"

#include "storage/group_store.hpp"
#include "storage/store_change.hpp"

namespace pelko::commands::hosts {

model::HostsResult<LockedGroups> lock_loaded_groups(AppState& state) {
  auto groups = state.groups().lock();
  // The lock is taken first and held while the load result is checked; on a failed load the guard
  // is released on return.
  if (auto loaded = state.last_load().copy(); !loaded) return std::unexpected(std::move(loaded.error()));
  return groups;
}

model::HostsResult<void> write_group_then_manifest(const storage::AppPaths& paths,
                                                   const std::vector<model::HostGroup>& groups,
                                                   const model::HostGroup& group) {
  if (auto written = storage::write_group_file(paths, group); !written) return written;
  return storage::save_manifest(paths, groups);
}

model::HostsResult<void> save_appended_group(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups) {
  auto stored = storage::stored_file_names(paths);
  if (!stored) return std::unexpected(std::move(stored.error()));
  // The appended group is the last one, so the list must not be empty.
  const std::size_t added = groups.size() - 1;
  auto written = storage::assign_file_names(groups, added, *stored);
  // The appended group's own index is put at the front of the files to write.
  written.insert(written.begin(), added);
  return storage::change_store(paths, *stored, groups, written);
}

}  // namespace pelko::commands::hosts
