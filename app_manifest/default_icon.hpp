#pragma once
// The 16 by 16 window icon, also copied into the tray icon.

#include "shell/context.hpp"

namespace pelko::app_manifest {

inline constexpr int default_icon_size = 16;

shell::Icon default_window_icon();

}  // namespace pelko::app_manifest
