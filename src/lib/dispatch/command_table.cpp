#include "lib/dispatch/command_table.hpp"

#include <ranges>
#include <vector>

#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib {
namespace {

std::vector<Command> make_table() {
  std::vector<Command> all;
  for (auto list : {table::config_commands, table::update_commands, table::hosts_file_commands, table::group_commands, table::entry_commands, table::shortcut_commands}) std::ranges::move(list(), std::back_inserter(all));
  return all;
}

}  // namespace

const Command* find_command(std::string_view name) {
  static const std::vector<Command> table = make_table();
  for (const auto& command : table) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace pelko::lib
