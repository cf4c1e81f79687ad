/*
 * Creates, renames and reorders groups under the group-list lock, which is refused while the list
 * is not the store's. Names are validated before the lock is taken. Each command changes the list
 * in memory, then persists it: add_group through save_appended_group, rename_group through
 * change_store with the group's own file written under its new name, and reorder_groups through
 * the manifest alone. A failed write returns its error, and the change stays in the list in
 * memory.
 */
#include "commands/hosts/group_commands.hpp"

#include <algorithm>
#include <iterator>

#include "commands/hosts/group_edit.hpp"
#include "commands/hosts/lookup.hpp"
#include "commands/hosts/validation.hpp"
#include "storage/group_store.hpp"
#include "storage/store_change.hpp"

namespace pelko::commands::hosts {

model::HostsResult<model::HostGroup> add_group(AppState& state, const std::string& name) {
  if (auto valid = validate_group_name(name); !valid) return std::unexpected(std::move(valid.error()));
  auto groups = lock_loaded_groups(state);
  if (!groups) return std::unexpected(std::move(groups.error()));
  auto group = model::HostGroup::create(name);
  // Set here whatever create gives, so an added group always starts switched off.
  group.enabled = false;
  (*groups)->push_back(group);
  if (auto saved = save_appended_group(state.paths(), **groups); !saved) return std::unexpected(std::move(saved.error()));
  return group;
}

model::HostsResult<model::HostGroup> rename_group(AppState& state, const std::string& group_id, const std::string& name) {
  if (auto valid = validate_group_name(name); !valid) return std::unexpected(std::move(valid.error()));
  auto locked = lock_loaded_groups(state);
  if (!locked) return std::unexpected(std::move(locked.error()));
  auto& groups = *locked;
  auto found = find_group(*groups, group_id);
  if (!found) return std::unexpected(std::move(found.error()));
  model::HostGroup& group = **found;
  // The group's position in the list, as assign_file_names and the list of files to write take it.
  const std::size_t index = static_cast<std::size_t>(&group - groups->data());
  // Only what names the file is needed of the group as it was, not its entries.
  model::HostGroup before;
  before.name = group.name;
  before.file_name = group.file_name;
  group.name = name;
  group.updated_at = model::Timestamp::now();
  auto stored = storage::stored_file_names(state.paths());
  if (!stored) return std::unexpected(std::move(stored.error()));
  // Its own file it may keep, when the new name leads to the same one.
  const std::string old_file = storage::group_file_name(before);
  // Every other stored file stays reserved; only the group's own old file is freed, so the new
  // name may lead back to it.
  std::vector<std::string> reserved = *stored;
  std::erase(reserved, old_file);
  auto written = storage::assign_file_names(*groups, index, reserved);
  // When the new name leads to another file, the group's own index is put at the front of the
  // files to write.
  if (storage::group_file_name(group) != old_file) written.insert(written.begin(), index);
  model::HostGroup reply = group;
  // Only the renamed group goes through write_renamed_group_file, which is given its old name; any
  // other group in written gets a plain group-file write.
  const auto write = [&](const model::HostGroup& moved) {
    return &moved == &group ? storage::write_renamed_group_file(state.paths(), moved, before.name)
                            : storage::write_group_file(state.paths(), moved);
  };
  if (auto changed = storage::change_store(state.paths(), *stored, *groups, written, write); !changed) {
    return std::unexpected(std::move(changed.error()));
  }
  return reply;
}

model::HostsResult<void> reorder_groups(AppState& state, const std::vector<std::string>& group_ids) {
  auto locked = lock_loaded_groups(state);
  if (!locked) return std::unexpected(std::move(locked.error()));
  auto& groups = *locked;
  std::vector<std::size_t> order;
  order.reserve(groups->size());
  // Marks each position once it has been taken, so a repeated id keeps only its first place.
  std::vector<bool> placed(groups->size(), false);
  for (const auto& id : group_ids) {
    const auto found = std::ranges::find(*groups, id, &model::HostGroup::id);
    if (found == groups->end()) continue;
    const auto position = static_cast<std::size_t>(std::distance(groups->begin(), found));
    if (placed[position]) continue;
    placed[position] = true;
    order.push_back(position);
  }
  // Groups the ids left out follow in their old order; for example, groups A, B, C with ids [C, X,
  // C] become C, A, B.
  for (std::size_t i = 0; i < groups->size(); ++i) {
    if (!placed[i]) order.push_back(i);
  }
  std::vector<model::HostGroup> reordered;
  reordered.reserve(order.size());
  for (std::size_t position : order) reordered.push_back(std::move((*groups)[position]));
  *groups = std::move(reordered);
  // Only the manifest is written, since no group's file changes with its place.
  return storage::save_manifest(state.paths(), *groups);
}

}  // namespace pelko::commands::hosts
