/*
 * Lists the commands that add, update, delete, toggle and reorder the entries of a group. Each is
 * bound to the state and takes its arguments from the call's object under the camelCase keys
 * given, starting with groupId.
 */
#include "commands/hosts/entry_commands.hpp"
#include "lib/dispatch/bound_command.hpp"
#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib::table {

std::vector<Command> entry_commands() {
  namespace hosts = commands::hosts;
  // update_entry takes the same ip, hostname and comment as add_entry plus an entryId.
  // reorder_entries takes the group's entry ids as a list of strings.
  return {
      bound_command("add_entry", hosts::add_entry, state, key<std::string>("groupId"), key<std::string>("ip"),
                    key<std::string>("hostname"), key<std::string>("comment")),
      bound_command("update_entry", hosts::update_entry, state, key<std::string>("groupId"),
                    key<std::string>("entryId"), key<std::string>("ip"), key<std::string>("hostname"),
                    key<std::string>("comment")),
      bound_command("delete_entry", hosts::delete_entry, state, key<std::string>("groupId"),
                    key<std::string>("entryId")),
      bound_command("toggle_entry", hosts::toggle_entry, state, key<std::string>("groupId"),
                    key<std::string>("entryId"), key<bool>("enabled")),
      bound_command("reorder_entries", hosts::reorder_entries, state, key<std::string>("groupId"),
                    key<std::vector<std::string>>("entryIds")),
  };
}

}  // namespace pelko::lib::table
