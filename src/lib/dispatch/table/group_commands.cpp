#include "commands/hosts/group_commands.hpp"
#include "commands/hosts/group_text_commands.hpp"
#include "lib/dispatch/bound_command.hpp"
#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib::table {

std::vector<Command> group_commands() {
  namespace hosts = commands::hosts;
  return {
      bound_command("add_group", hosts::add_group, state, key<std::string>("name")),
      bound_command("rename_group", hosts::rename_group, state, key<std::string>("groupId"), key<std::string>("name")),
      bound_command("reorder_groups", hosts::reorder_groups, state, key<std::vector<std::string>>("groupIds")),
      bound_command("import_from_text", hosts::import_from_text, state, key<std::string>("text"),
                    key<std::string>("groupName")),
      bound_command("export_group", hosts::export_group, state, key<std::string>("groupId")),
      bound_command("get_group_text", hosts::get_group_text, state, key<std::string>("groupId")),
      bound_command("update_group_from_text", hosts::update_group_from_text, state, key<std::string>("groupId"),
                    key<std::string>("text")),
  };
}

}  // namespace pelko::lib::table
