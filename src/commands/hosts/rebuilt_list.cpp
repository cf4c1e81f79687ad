#include "commands/hosts/rebuilt_list.hpp"

#include <numeric>

#include "storage/group_store.hpp"
#include "storage/store_change.hpp"

namespace pelko::commands::hosts {
namespace {

std::vector<std::string> file_names(const std::vector<model::HostGroup>& groups) {
  std::vector<std::string> names;
  names.reserve(groups.size());
  for (const auto& group : groups) names.push_back(storage::group_file_name(group));
  return names;
}

}  // namespace

model::HostsResult<void> store_rebuilt_list(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups) {
  auto stored = storage::stored_file_names(paths);
  if (!stored) return std::unexpected(std::move(stored.error()));
  storage::assign_new_file_names(groups, *stored);
  std::vector<std::size_t> every(groups.size());
  std::iota(every.begin(), every.end(), std::size_t{0});
  if (auto changed = storage::change_store(paths, *stored, groups, every); !changed) return changed;
  // The old store's files are gone: a group that had to avoid one of their names takes its plain one now.
  const auto now_stored = file_names(groups);
  const auto moved = storage::take_back_plain_names(groups);
  if (moved.empty()) return {};
  return storage::change_store(paths, now_stored, groups, moved);
}

}  // namespace pelko::commands::hosts
