#include "commands/hosts/rebuilt_list.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <string>

#include "platform/file_status.hpp"
#include "storage/group_store.hpp"
#include "storage/store_change.hpp"

namespace pelko::commands::hosts {
namespace {

// Every group file name the store uses or has left on disk: a new group takes none of them.
model::HostsResult<std::vector<std::string>> taken_file_names(const storage::AppPaths& paths) {
  auto taken = storage::stored_file_names(paths);
  if (!taken) return taken;
  if (auto present = platform::list_directory(paths.data_dir())) {
    for (auto& name : *present) {
      if (name.ends_with(".hosts")) taken->push_back(std::move(name));
    }
  }
  return taken;
}

}  // namespace

model::HostsResult<void> store_rebuilt_list(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups,
                                            std::size_t added) {
  auto taken = taken_file_names(paths);
  if (!taken) return std::unexpected(std::move(taken.error()));
  std::vector<model::HostGroup> fresh(std::make_move_iterator(groups.begin()),
                                      std::make_move_iterator(groups.begin() + static_cast<std::ptrdiff_t>(added)));
  storage::assign_new_file_names(fresh, *taken);
  std::ranges::move(fresh, groups.begin());
  std::vector<std::size_t> written(added);
  std::iota(written.begin(), written.end(), std::size_t{0});
  // Nothing stored is named for removal: the kept groups' files stay theirs, the others stay unloaded.
  return storage::change_store(paths, {}, groups, written);
}

}  // namespace pelko::commands::hosts
