#include "commands/hosts/group_activation.hpp"

#include <tuple>

#include "commands/hosts/active_group.hpp"
#include "commands/hosts/dns_flush.hpp"
#include "commands/hosts/group_edit.hpp"
#include "commands/hosts/hosts_write.hpp"
#include "commands/hosts/lookup.hpp"
#include "commands/hosts/outside_edit_backup.hpp"
#include "storage/group_store.hpp"
#include "storage/hosts_file.hpp"
#include "storage/store_change.hpp"

namespace pelko::commands::hosts {
namespace {

using Groups = std::vector<model::HostGroup>;

// The switches of every group and one group's update time, to put back after a failed write.
class SwitchesBefore {
 public:
  SwitchesBefore(const Groups& groups, const model::HostGroup& touched)
      : touched_id_(touched.id), updated_at_(touched.updated_at) {
    enabled_.reserve(groups.size());
    for (const auto& group : groups) enabled_.push_back(group.enabled);
  }

  void restore(Groups& groups) const {
    for (std::size_t i = 0; i < groups.size(); ++i) {
      groups[i].enabled = enabled_[i];
      if (groups[i].id == touched_id_) groups[i].updated_at = updated_at_;
    }
  }

 private:
  std::vector<bool> enabled_;
  std::string touched_id_;
  model::Timestamp updated_at_;
};

}  // namespace

Groups get_groups(AppState& state) { return model::copy_groups(*state.groups().lock()); }

model::HostsResult<ActivatedGroups> activate_group(AppState& state, std::string group_id) {
  const auto [hosts_path, flush_on_save, active_before] = [&] {
    auto config = state.config().lock();
    return std::tuple{config->hosts_path, config->flush_dns_on_save, config->active_group_id};
  }();
  const storage::HostsWriteAccess access = hosts_write_access(state, hosts_path);

  // The group-list lock is held to the end, so that no other command sees a
  // state that a failed write is about to put back.
  auto locked = lock_loaded_groups(state);
  if (!locked) return std::unexpected(std::move(locked.error()));
  auto& groups = *locked;
  auto found = find_group(*groups, group_id);
  if (!found) return std::unexpected(std::move(found.error()));
  const SwitchesBefore before(*groups, **found);
  for (auto& group : *groups) group.enabled = group.id == group_id;
  (*found)->updated_at = model::Timestamp::now();

  OutsideEditBackup outside(state.paths(), hosts_path);
  HostsWriteMark mark(state.paths(), hosts_path, WrittenText::Rendered);
  // Applied before replying: the page marks its view saved on this reply.
  const auto applied = storage::apply_hosts(*groups, hosts_path, access, outside.before(mark.before_write()));
  if (!applied) {
    before.restore(*groups);
    (void)mark.cancel();
    return std::unexpected(applied.error());
  }
  // Puts the hosts file back after a later write failed and returns that
  // write's error. When even the put-back fails, the error says so too: the
  // file then holds the activation until the next start-up load repairs it
  // from the store, as the record stays open.
  const auto put_back_hosts_file = [&](const model::HostsError& failure) {
    if (!applied->changed) {
      (void)mark.cancel();
      return std::unexpected(failure);
    }
    const auto put_back = storage::undo_apply(*applied, access, mark.before_write());
    if (!put_back) {
      return std::unexpected(failure.followed_by("; putting the hosts file back failed too: " + put_back.error().detail()));
    }
    (void)(applied->previous ? mark.settle(*applied->previous) : mark.cancel());
    return std::unexpected(failure);
  };

  if (auto saved = storage::save_manifest(state.paths(), *groups); !saved) {
    before.restore(*groups);
    return put_back_hosts_file(saved.error());
  }
  if (auto recorded = record_active_group(state, group_id); !recorded) {
    before.restore(*groups);
    state.config().lock()->active_group_id = active_before;
    (void)storage::save_manifest(state.paths(), *groups);
    return put_back_hosts_file(recorded.error());
  }
  (void)mark.settle(applied->text);  // unsettled, the next start-up load finishes the write
  if (applied->changed && flush_on_save) flush_dns_in_background(state.paths());
  return ActivatedGroups{model::copy_groups(*groups), outside.made()};
}

model::HostsResult<Groups> delete_group(AppState& state, std::string group_id) {
  Groups reply;
  std::string new_active_id;
  {
    auto locked = lock_loaded_groups(state);
    if (!locked) return std::unexpected(std::move(locked.error()));
    auto& groups = *locked;
    auto found = find_group(*groups, group_id);
    if (!found) return std::unexpected(std::move(found.error()));
    const model::HostGroup removed = std::move(**found);
    groups->erase(groups->begin() + (*found - groups->data()));
    if (removed.enabled && !groups->empty()) {
      groups->front().enabled = true;
      new_active_id = groups->front().id;
    }
    // The manifest without the group first, then its file goes: a crash in between leaves no group without entries.
    auto stored = storage::stored_file_names(state.paths());
    if (!stored) return std::unexpected(stored.error());
    if (auto changed = storage::change_store(state.paths(), *stored, *groups, {}); !changed) {
      return std::unexpected(changed.error());
    }
    reply = model::copy_groups(*groups);
    if (!removed.enabled) return reply;
  }
  if (auto recorded = record_active_group(state, std::move(new_active_id)); !recorded) {
    return std::unexpected(recorded.error());
  }
  return reply;
}

}  // namespace pelko::commands::hosts
