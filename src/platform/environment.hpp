#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelko::platform {

// Looks a variable up by name; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The lookup over this process's environment.
std::optional<std::string> process_environment(std::string_view name);

}  // namespace pelko::platform
