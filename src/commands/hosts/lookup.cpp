#include "commands/hosts/lookup.hpp"

#include <algorithm>

namespace pelko::commands::hosts {

model::HostsResult<model::HostGroup*> find_group(std::vector<model::HostGroup>& groups, std::string_view id) {
  const auto found = std::ranges::find(groups, id, &model::HostGroup::id);
  if (found == groups.end()) return std::unexpected(model::HostsError::group_not_found(std::string(id)));
  return &*found;
}

model::HostsResult<model::HostEntry*> find_entry(model::HostGroup& group, std::string_view id) {
  // Entry ids are kept as bytes; a text that is not exactly an id's text matches none.
  const auto wanted = model::Uuid::parse(id);
  const auto found = wanted ? std::ranges::find(group.entries, *wanted, &model::HostEntry::id) : group.entries.end();
  if (found == group.entries.end()) return std::unexpected(model::HostsError::entry_not_found(std::string(id)));
  return &*found;
}

}  // namespace pelko::commands::hosts
