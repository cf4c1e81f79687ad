#pragma once
// Makes a window with its web view from the window settings.

#include <expected>
#include <memory>
#include <string>

#include "shell/context.hpp"
#include "shell/window.hpp"

namespace pelko::shell::detail {

struct AppCore;

std::expected<std::unique_ptr<Window>, std::string> create_window(AppCore& core, const WindowConfig& config);

}  // namespace pelko::shell::detail
