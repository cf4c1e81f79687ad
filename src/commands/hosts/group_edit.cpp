#include "commands/hosts/group_edit.hpp"

#include "storage/group_store.hpp"

namespace pelko::commands::hosts {

model::HostsResult<LockedGroups> lock_loaded_groups(AppState& state) {
  auto groups = state.groups().lock();
  if (auto loaded = state.last_load().copy(); !loaded) return std::unexpected(std::move(loaded.error()));
  return groups;
}

model::HostsResult<void> write_group_then_manifest(const storage::AppPaths& paths,
                                                   const std::vector<model::HostGroup>& groups,
                                                   const model::HostGroup& group) {
  if (auto written = storage::write_group_file(paths, group); !written) return written;
  return storage::save_manifest(paths, groups);
}

model::HostsResult<void> write_moved_groups(const storage::AppPaths& paths, const std::vector<model::HostGroup>& groups,
                                            const std::vector<std::size_t>& positions) {
  for (std::size_t position : positions) {
    if (auto written = storage::write_group_file(paths, groups[position]); !written) return written;
  }
  return {};
}

model::HostsResult<void> save_appended_group(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups) {
  const std::size_t added = groups.size() - 1;
  const auto moved = storage::assign_file_names(groups, added);
  if (auto written = storage::save_manifest(paths, groups); !written) return written;
  if (auto written = storage::write_group_file(paths, groups[added]); !written) return written;
  return write_moved_groups(paths, groups, moved);
}

}  // namespace pelko::commands::hosts
