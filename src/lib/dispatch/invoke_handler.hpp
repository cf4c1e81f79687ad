#pragma once

#include "lib/dispatch/invocation.hpp"

namespace pelko::lib {

// Dispatches one call of the page. False, with the call untouched, when the
// name is not one of the program's commands: the shell answers it then.
bool invoke_handler(Invocation& invocation);

}  // namespace pelko::lib
