#pragma once
// The command table, one list per area; together they are every command of the program. The
// desktop session's list runs in the desktop program, the others in the core that holds the store.

#include <vector>

#include "lib/dispatch/command_table.hpp"

namespace pelko::lib::table {

std::vector<Command> config_commands();
std::vector<Command> update_commands();
std::vector<Command> hosts_file_commands();
std::vector<Command> group_commands();
std::vector<Command> entry_commands();
std::vector<Command> desktop_session_commands();

}  // namespace pelko::lib::table
