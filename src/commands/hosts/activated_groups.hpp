#pragma once
// An activation's reply: the groups after it, and the backup that kept the hosts file's text
// when someone else had changed it.

#include <optional>
#include <string>
#include <vector>

#include "model/host_group.hpp"
#include "model/json/json_writer.hpp"

namespace pelko::commands::hosts {

struct ActivatedGroups {
  std::vector<model::HostGroup> groups;
  // The file name of that backup; none when the file had not been changed outside.
  std::optional<std::string> outside_edit_backup;
};

// The list of the groups' own forms; with a backup, the switched-on group's form is followed by
// "outsideEditBackup" (its file name) after its own members.
void write_json(model::json::JsonWriter& writer, const ActivatedGroups& activated);

}  // namespace pelko::commands::hosts
