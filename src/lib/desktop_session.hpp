#pragma once
// Who the desktop program runs as, settled before anything opens the display: never root when a
// desktop user started it through sudo or pkexec, since any program on an X display can make a
// GTK program load code.

#include <expected>
#include <string>

#include "lib/core_link/core_start.hpp"

namespace pelko::lib {

// Becomes the desktop user where root started the program for one (keeping a root core for
// it), closes the display's ways of starting code in a root session, and says how the core
// starts.
std::expected<CoreStarter, std::string> prepare_desktop_session();

}  // namespace pelko::lib
