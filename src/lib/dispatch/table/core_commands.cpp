/*
 * Gathers every area list except the desktop session's into one table. The table is built once, on
 * first use, and kept for the process.
 */
#include <ranges>

#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib {

const CommandTable& core_commands() {
  static const CommandTable table([] {
    std::vector<Command> all;
    // The desktop session's list is left out here.
    for (auto list : {table::config_commands, table::update_commands, table::hosts_file_commands,
                      table::group_commands, table::entry_commands}) {
      std::ranges::move(list(), std::back_inserter(all));
    }
    return all;
  }());
  return table;
}

}  // namespace pelko::lib
