#pragma once
// The built-in shell commands the page may call, and who may call them.

#include "shell/context.hpp"

namespace pelko::app_manifest {

// Every command as "plugin:<facility>|<command>", each listed once.
shell::PermissionSet main_window_permissions();

}  // namespace pelko::app_manifest
