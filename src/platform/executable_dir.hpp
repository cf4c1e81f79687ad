#pragma once

#include <filesystem>

namespace pelko::platform {

// The folder that holds the running executable, or "." when it cannot be told.
std::filesystem::path executable_dir();

}  // namespace pelko::platform
