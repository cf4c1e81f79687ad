#pragma once

#include <expected>
#include <string>

#include "shell/app.hpp"

namespace pelko::lib {

// The setup hook: the tray icon with its menu, the main window's frame, the saved shortcut.
// An error is fatal; a missing default window icon is a fatal stop.
std::expected<void, std::string> setup_app(shell::App& app);

}  // namespace pelko::lib
