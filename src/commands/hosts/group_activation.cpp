#include "commands/hosts/group_activation.hpp"

#include "commands/hosts/active_group.hpp"
#include "commands/hosts/dns_flush.hpp"
#include "commands/hosts/lookup.hpp"
#include "storage/group_store.hpp"
#include "storage/hosts_file.hpp"

namespace pelko::commands::hosts {
namespace {

using Groups = std::vector<model::HostGroup>;

// The switches of every group and one group's update time, to put back after a failed apply.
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

model::HostsResult<Groups> activate_group(AppState& state, std::string group_id) {
  const auto [hosts_path, flush_on_save] = [&] {
    auto config = state.config().lock();
    return std::pair{config->hosts_path, config->flush_dns_on_save};
  }();

  Groups reply;
  {
    auto groups = state.groups().lock();
    auto found = find_group(*groups, group_id);
    if (!found) return std::unexpected(std::move(found.error()));
    const SwitchesBefore before(*groups, **found);
    for (auto& group : *groups) group.enabled = group.id == group_id;
    (*found)->updated_at = model::Timestamp::now();

    // Applied before replying: the page marks its view saved on this reply.
    const auto applied = storage::apply_hosts(*groups, hosts_path, state.paths().data_dir(), state.hosts_write_lock());
    if (!applied) {
      before.restore(*groups);
      return std::unexpected(applied.error());
    }
    if (*applied && flush_on_save) flush_dns_in_background();

    if (auto saved = storage::save_manifest(state.paths(), *groups); !saved) return std::unexpected(saved.error());
    reply = model::copy_groups(*groups);
  }
  if (auto recorded = record_active_group(state, group_id); !recorded) return std::unexpected(recorded.error());
  return reply;
}

model::HostsResult<Groups> delete_group(AppState& state, std::string group_id) {
  Groups reply;
  std::string new_active_id;
  {
    auto groups = state.groups().lock();
    auto found = find_group(*groups, group_id);
    if (!found) return std::unexpected(std::move(found.error()));
    const model::HostGroup removed = std::move(**found);
    groups->erase(groups->begin() + (*found - groups->data()));

    if (auto deleted = storage::delete_group_file(state.paths(), removed, *groups); !deleted) {
      return std::unexpected(deleted.error());
    }
    if (removed.enabled && !groups->empty()) {
      groups->front().enabled = true;
      new_active_id = groups->front().id;
    }
    if (auto saved = storage::save_manifest(state.paths(), *groups); !saved) return std::unexpected(saved.error());
    reply = model::copy_groups(*groups);
    if (!removed.enabled) return reply;
  }
  if (auto recorded = record_active_group(state, std::move(new_active_id)); !recorded) {
    return std::unexpected(recorded.error());
  }
  return reply;
}

}  // namespace pelko::commands::hosts
