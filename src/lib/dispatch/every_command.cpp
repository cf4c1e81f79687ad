/*
 * Builds the table of every command once, on first use, from all six area lists, and dispatches a
 * call through it. The same table then serves the process for its whole run.
 */
#include <ranges>

#include "lib/dispatch/invoke_handler.hpp"
#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib {

const CommandTable& every_command() {
  static const CommandTable table([] {
    std::vector<Command> all;
    for (auto list : {table::config_commands, table::update_commands, table::hosts_file_commands,
                      table::group_commands, table::entry_commands, table::desktop_session_commands}) {
      // Each list function is called once, and its commands are appended in the order the lists
      // are named.
      std::ranges::move(list(), std::back_inserter(all));
    }
    return all;
  }());
  return table;
}

bool invoke_handler(Invocation& invocation) { return invoke_handler(invocation, every_command()); }

}  // namespace pelko::lib
