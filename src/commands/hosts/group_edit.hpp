#pragma once
// The shared steps of the commands that change groups: the lock, the look-up,
// the time stamp and the writes that persist a change.

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "commands/hosts/app_state.hpp"
#include "commands/hosts/lookup.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::commands::hosts {

using LockedGroups = Guarded<std::vector<model::HostGroup>>::Locked;

// The group list, locked, for a command that writes the store or the hosts file
// rendered from it; refused with the last start-up load's error while the list
// is not the store's.
model::HostsResult<LockedGroups> lock_loaded_groups(AppState& state);

// Writes the group's file, then the whole manifest.
model::HostsResult<void> write_group_then_manifest(const storage::AppPaths& paths,
                                                   const std::vector<model::HostGroup>& groups,
                                                   const model::HostGroup& group);

// Persists the group just appended to the list: gives it a file of its own,
// then writes its file (and the file of any group that had to move because its
// name collided) and the manifest, as one store change.
model::HostsResult<void> save_appended_group(const storage::AppPaths& paths, std::vector<model::HostGroup>& groups);

// Under the group-list lock: finds the group, stamps its update time, lets
// `change` change it (what `change` returns is the command's reply), writes
// its file and then the manifest, and shows `written` the group. `change` fails
// only before it has changed anything; the stamp is then taken back. A change
// stays in memory when a write fails.
template <class Change, class Written = void (*)(const model::HostGroup&)>
auto edit_group(AppState& state, std::string_view group_id, Change&& change,
                Written&& written = [](const model::HostGroup&) {}) -> std::invoke_result_t<Change, model::HostGroup&> {
  auto groups = lock_loaded_groups(state);
  if (!groups) return std::unexpected(std::move(groups.error()));
  auto group = find_group(**groups, group_id);
  if (!group) return std::unexpected(std::move(group.error()));
  const model::Timestamp previous = (*group)->updated_at;
  (*group)->updated_at = model::Timestamp::now();
  auto reply = change(**group);
  if (!reply) {
    (*group)->updated_at = previous;
    return reply;
  }
  if (auto stored = write_group_then_manifest(state.paths(), **groups, **group); !stored) {
    return std::unexpected(std::move(stored.error()));
  }
  written(**group);
  return reply;
}

}  // namespace pelko::commands::hosts
