#pragma once
// The shell's own facilities: the window commands and the application identity queries.

#include <memory>

#include "shell/plugin.hpp"

namespace pelko::shell::detail {

std::unique_ptr<Plugin> make_window_facility();
std::unique_ptr<Plugin> make_app_facility();

}  // namespace pelko::shell::detail
