#pragma once
// What a start-up load found beside the list, and the form in which the page receives both.

#include <optional>
#include <string>
#include <vector>

#include "model/host_group.hpp"
#include "model/json/json_writer.hpp"

namespace pelko::commands::hosts {

struct LoadReport {
  // The group that took in lines someone else changed in the hosts file; none when no group did.
  std::optional<std::string> adopted_group_id;
  // Whether the hosts file holds what the loaded list renders, so that a save would write nothing.
  bool hosts_file_current = false;
};

// The loaded list as the page receives it: the groups' own forms, the switched-on group's with
// "adoptedHostsFileChanges" (it took in lines changed outside the program) and
// "hostsFileCurrent" (the hosts file holds what the list renders) after its own members.
struct LoadedGroups {
  const std::vector<model::HostGroup>& groups;
  const LoadReport& report;
};

void write_json(model::json::JsonWriter& writer, const LoadedGroups& loaded);

}  // namespace pelko::commands::hosts
