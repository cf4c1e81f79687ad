/*
 * Builds records and derives copies of them. The create functions stamp a fresh random id and the
 * current time. copy_groups makes deep copies of whole groups, reserving each entry vector before
 * filling it. to_group_metas projects each group onto its descriptive fields and leaves out the
 * entries.
 */
#include "model/group_meta.hpp"
#include "model/host_entry.hpp"
#include "model/host_group.hpp"
#include "platform/memory_advice.hpp"

namespace pelko::model {

HostEntry HostEntry::create(std::string_view ip, std::string_view hostname, std::string_view comment,
                            bool enabled) {
  // Each entry gets a new random id, so two entries with the same texts are still told apart.
  return HostEntry{Uuid::random(), ip, hostname, comment, enabled};
}

HostGroup HostGroup::create(std::string_view name) {
  const Timestamp now = Timestamp::now();
  // The creation and update times start as the same instant. A new group starts enabled and empty.
  return HostGroup{new_id(), std::string(name), true, {}, now, now, {}};
}

std::vector<HostGroup> copy_groups(const std::vector<HostGroup>& groups) {
  std::vector<HostGroup> copies;
  copies.reserve(groups.size());
  for (const auto& group : groups) {
    HostGroup copy{group.id, group.name, group.enabled, {}, group.created_at, group.updated_at, group.file_name};
    copy.entries.reserve(group.entries.size());
    // The advice is given after reserve, so data() points at the final buffer. The insert that
    // follows cannot reallocate, because the capacity already fits every entry.
    platform::prefer_huge_pages(copy.entries.data(), group.entries.size() * sizeof(HostEntry));
    copy.entries.insert(copy.entries.end(), group.entries.begin(), group.entries.end());
    copies.push_back(std::move(copy));
  }
  return copies;
}

std::vector<GroupMeta> to_group_metas(const std::vector<HostGroup>& groups) {
  std::vector<GroupMeta> metas;
  metas.reserve(groups.size());
  for (const auto& group : groups) {
    // Only descriptive fields are copied, so the cost does not depend on how many entries a group
    // holds.
    metas.push_back({group.id, group.name, group.enabled, group.created_at, group.updated_at, group.file_name});
  }
  return metas;
}

}  // namespace pelko::model

#include "model/app_config.hpp"

namespace pelko::model {

AppConfig AppConfig::defaults(std::string system_hosts_path) {
  AppConfig config;
  config.hosts_path = std::move(system_hosts_path);
  // Every call mints a new install id. Fields other than the hosts path and the id keep
  // AppConfig's member defaults.
  config.install_id = new_id();
  return config;
}

}  // namespace pelko::model
