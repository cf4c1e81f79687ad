#include "model/group_meta.hpp"
#include "model/host_entry.hpp"
#include "model/host_group.hpp"

namespace pelko::model {

HostEntry HostEntry::create(std::string_view ip, std::string_view hostname, std::string_view comment,
                            bool enabled) {
  return HostEntry{Uuid::random(), ip, hostname, comment, enabled};
}

HostGroup HostGroup::create(std::string_view name) {
  const Timestamp now = Timestamp::now();
  return HostGroup{new_id(), std::string(name), true, {}, now, now, {}};
}

std::vector<GroupMeta> to_group_metas(const std::vector<HostGroup>& groups) {
  std::vector<GroupMeta> metas;
  metas.reserve(groups.size());
  for (const auto& group : groups) {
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
  config.install_id = new_id();
  return config;
}

}  // namespace pelko::model
