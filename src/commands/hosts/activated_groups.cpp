/*
 * Writes an activation's reply as a JSON array of groups. Only the first switched-on group gets an
 * extra "outsideEditBackup" member, and only when a backup name is present.
 */
#include "commands/hosts/activated_groups.hpp"

#include "model/json_forms.hpp"

namespace pelko::commands::hosts {

void write_json(model::json::JsonWriter& writer, const ActivatedGroups& activated) {
  writer.begin_array();
  // With no backup this starts true, so every group is written in its plain form.
  bool told = !activated.outside_edit_backup;
  for (const auto& group : activated.groups) {
    if (told || !group.enabled) {
      model::write_json(writer, group);
      continue;
    }
    // Set at the first switched-on group, so later switched-on groups stay plain.
    told = true;
    writer.begin_object();
    model::write_group_members(writer, group);
    writer.key("outsideEditBackup");
    writer.string(*activated.outside_edit_backup);
    writer.end_object();
  }
  writer.end_array();
}

}  // namespace pelko::commands::hosts
