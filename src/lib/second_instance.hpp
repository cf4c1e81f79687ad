#pragma once

#include <string>
#include <vector>

#include "shell/app.hpp"

namespace pelko::lib {

// A later launch brings this instance's window forward; its arguments and folder are ignored.
void on_second_instance(shell::App& app, std::vector<std::string> args, std::string cwd);

}  // namespace pelko::lib
