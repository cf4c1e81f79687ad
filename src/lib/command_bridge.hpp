#pragma once

#include <filesystem>
#include <optional>

#include "features/update/service/service_settings.hpp"
#include "shell/command_call.hpp"

namespace pelko::lib {

// Carries the page's calls from the shell to the program: links and the global shortcut are
// answered here, everything else by the core (core_link/core_client.hpp). With `command_trace`, each call appends a line to that file:
// the wall-clock time it arrived (nanoseconds since the epoch) and its name, for the start-up benchmark.
shell::CommandHandler make_command_handler(features::update::ServiceSettings update_service,
                                           std::optional<std::filesystem::path> command_trace);

}  // namespace pelko::lib
