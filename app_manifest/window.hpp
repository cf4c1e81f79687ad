#pragma once
// The one window the shell opens, and the policy its page runs under.

#include <string_view>

#include "shell/context.hpp"

namespace pelko::app_manifest {

inline constexpr std::string_view main_window_label = "main";

inline constexpr std::string_view content_security_policy = "default-src 'self'; style-src 'self' 'unsafe-inline'";

// Frameless and transparent: the page paints its own background and title bar.
shell::WindowConfig main_window_config(const shell::Identity& identity);

}  // namespace pelko::app_manifest
