#pragma once

#include "shell/app.hpp"
#include "shell/window.hpp"

namespace pelko::lib {

// Brings the "main" window back: shown, restored from minimised, focused. Nothing without it.
void show_main_window(shell::App& app);

// Closing a window only hides it; the program goes on in the notification area.
void handle_window_event(shell::Window& window, shell::WindowEvent& event);

}  // namespace pelko::lib
