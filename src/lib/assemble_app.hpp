#pragma once

#include <filesystem>
#include <optional>

#include "features/update/service/service_settings.hpp"
#include "model/app_config.hpp"
#include "shell/builder.hpp"
#include "storage/app_paths.hpp"

namespace pelko::lib {

struct AppParts {
  storage::AppPaths paths;
  model::AppConfig config;  // as loaded at start
  features::update::ServiceSettings update_service;
  std::optional<std::filesystem::path> command_trace;  // see make_command_handler
};

// Registers, in this order: the single-instance guard, the managed state, the key-value store,
// dialog, shell-opener and notification facilities, the global shortcut, the setup hook, the
// window-event listener, the command handler and what the page finishes before an exit.
void assemble_app(shell::Builder& builder, AppParts parts);

}  // namespace pelko::lib
