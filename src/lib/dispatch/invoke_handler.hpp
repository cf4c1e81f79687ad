#pragma once

#include "lib/dispatch/command_table.hpp"
#include "lib/dispatch/invocation.hpp"

namespace pelko::lib {

// Dispatches one call of the page to the table's command. False, with the call untouched, when
// the name is not in the table: the front end answers it then.
bool invoke_handler(Invocation& invocation, const CommandTable& table);

// The same over every command of the program.
bool invoke_handler(Invocation& invocation);

}  // namespace pelko::lib
