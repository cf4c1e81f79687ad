#pragma once

#include "shell/window.hpp"

namespace pelko::lib {

// Lets the frameless window keep the system's edge behaviour. Never fails.
void extend_main_window_frame(shell::Window& window);

}  // namespace pelko::lib
