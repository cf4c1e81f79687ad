#include "commands/hosts/rebuilt_list.hpp"

#include "storage/group_store.hpp"

namespace pelko::commands::hosts {

model::HostsResult<void> store_rebuilt_list(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups) {
  storage::assign_file_names(groups);
  if (auto folder = storage::ensure_data_dir(paths); !folder) return folder;
  if (auto saved = storage::save_manifest(paths, groups); !saved) return saved;
  for (const auto& group : groups) {
    if (auto written = storage::write_group_file(paths, group); !written) return written;
  }
  return {};
}

}  // namespace pelko::commands::hosts
