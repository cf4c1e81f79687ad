#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/host_entry.hpp"
#include "model/timestamp.hpp"

namespace pelko::model {

// A named, ordered list of entries with a switch of its own.
struct HostGroup {
  std::string id;
  std::string name;
  bool enabled = true;
  std::vector<HostEntry> entries;
  Timestamp created_at;
  Timestamp updated_at;
  // The store's own file name for this group when the plain one would collide
  // with another group's or be refused by the file system; kept in the manifest only.
  std::optional<std::string> file_name;

  // Switched on, no entries, both times the current time (taken before the id is drawn).
  static HostGroup create(std::string_view name);
};

// A copy for a reply. Large entry lists are copied into memory that asks for
// huge pages: filling a million fresh entries page by page costs more than copying them.
std::vector<HostGroup> copy_groups(const std::vector<HostGroup>& groups);

}  // namespace pelko::model
