#include "commands/hosts/group_commands.hpp"
#include "commands/hosts/group_text_commands.hpp"
#include "lib/dispatch/bound_command.hpp"
#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib::table {
namespace {

// Both take the text over and reply from the group as the list keeps it: with a blocklist the
// text, the group and a copy of it would otherwise be held at once beside the reply.
Reply import_from_text(commands::hosts::AppState& state, std::string text, const std::string& group_name) {
  return reply_from_view<model::HostGroup>([&](const auto& view) {
    return commands::hosts::import_from_text_into(state, std::move(text), group_name, view);
  });
}

Reply update_group_from_text(commands::hosts::AppState& state, const std::string& group_id, std::string text) {
  return reply_from_view<model::HostGroup>([&](const auto& view) {
    return commands::hosts::update_group_from_text_into(state, group_id, std::move(text), view);
  });
}

}  // namespace

std::vector<Command> group_commands() {
  namespace hosts = commands::hosts;
  return {
      bound_command("add_group", hosts::add_group, state, key<std::string>("name")),
      bound_command("rename_group", hosts::rename_group, state, key<std::string>("groupId"), key<std::string>("name")),
      bound_command("reorder_groups", hosts::reorder_groups, state, key<std::vector<std::string>>("groupIds")),
      bound_command("import_from_text", import_from_text, state, key<std::string>("text"),
                    key<std::string>("groupName")),
      bound_command("export_group", hosts::export_group, state, key<std::string>("groupId")),
      bound_command("get_group_text", hosts::get_group_text, state, key<std::string>("groupId")),
      bound_command("update_group_from_text", update_group_from_text, state, key<std::string>("groupId"),
                    key<std::string>("text")),
  };
}

}  // namespace pelko::lib::table
