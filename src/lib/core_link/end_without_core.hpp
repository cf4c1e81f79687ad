#pragma once

#include "lib/core_link/core_start.hpp"
#include "shell/app.hpp"

namespace pelko::lib {

// Without a core the page can do nothing: the window goes, a message box says why and what to do,
// and the program ends with the reason's code once it is closed. Any thread.
void end_without_core(shell::App& app, CoreUnavailable why);

}  // namespace pelko::lib
