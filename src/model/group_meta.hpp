#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/host_group.hpp"
#include "model/timestamp.hpp"

namespace pelko::model {

// A group without its entries: one element of the group manifest.
struct GroupMeta {
  std::string id;
  std::string name;
  bool enabled = true;
  Timestamp created_at;
  Timestamp updated_at;
  std::optional<std::string> file_name;  // written as "fileName" only when set
};

std::vector<GroupMeta> to_group_metas(const std::vector<HostGroup>& groups);

}  // namespace pelko::model
