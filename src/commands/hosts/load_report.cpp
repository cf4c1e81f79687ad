/*
 * Writes the group list as a JSON array; only the first switched-on group gets the load report's
 * two flags after its own members.
 */
#include "commands/hosts/load_report.hpp"

#include "model/json_forms.hpp"

namespace pelko::commands::hosts {

void write_json(model::json::JsonWriter& writer, const LoadedGroups& loaded) {
  writer.begin_array();
  bool reported = false;
  for (const auto& group : loaded.groups) {
    // Later switched-on groups, if any, keep their plain form.
    if (!group.enabled || reported) {
      model::write_json(writer, group);
      continue;
    }
    reported = true;
    writer.begin_object();
    model::write_group_members(writer, group);
    writer.key("adoptedHostsFileChanges");
    // With no adopted id, this writes false.
    writer.boolean(loaded.report.adopted_group_id == group.id);
    writer.key("hostsFileCurrent");
    writer.boolean(loaded.report.hosts_file_current);
    writer.end_object();
  }
  writer.end_array();
}

}  // namespace pelko::commands::hosts
