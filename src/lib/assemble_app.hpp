#pragma once

#include <filesystem>
#include <optional>

#include "features/update/service/service_settings.hpp"
#include "lib/core_link/core_start.hpp"
#include "shell/builder.hpp"

namespace pelko::lib {

struct AppParts {
  CoreStarter core;  // how the program's core starts, each time one is needed
  features::update::ServiceSettings update_service;
  std::optional<std::filesystem::path> command_trace;  // see make_command_handler
};

// Registers, in this order: the single-instance guard, the core's client (managed state), the key-value store,
// dialog, shell-opener and notification facilities, the global shortcut, the setup hook, the
// window-event listener, the command handler and what the page finishes before an exit.
void assemble_app(shell::Builder& builder, AppParts parts);

}  // namespace pelko::lib
