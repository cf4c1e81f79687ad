/*
 * Implements the commands' application handle over the shell app, covering state lookup, task
 * spawning, URL opening through the shell-opener facility and hot keys through the global-shortcut
 * facility. The global-shortcut facility must be registered before the handle is built, because
 * the constructor ends the process without it. A missing shell opener only makes each open fail.
 */
#include "lib/shell_app_handle.hpp"

#include "commands/hosts/app_state.hpp"
#include "lib/fatal_stop.hpp"
#include "shell/shell_opener.hpp"

namespace pelko::lib {

shell::GlobalShortcut& global_shortcut_of(shell::App& app) {
  auto* facility = app.plugin<shell::GlobalShortcut>();
  if (facility == nullptr) fatal_stop("the global-shortcut facility is not registered");
  return *facility;
}

ShellAppHandle::ShellAppHandle(shell::App& app, features::update::ServiceSettings update_service)
    : app_(app),
      update_service_(std::move(update_service)),
      opener_(app),
      hot_keys_(global_shortcut_of(app)),
      core_update_state_(app.state<CoreClient>()) {}

// Null when this process holds no AppState. check_update then uses remote_update_state instead.
commands::hosts::AppState* ShellAppHandle::state() { return app_.try_state<commands::hosts::AppState>(); }

void ShellAppHandle::spawn(std::move_only_function<void()> task) { app_.tasks().spawn(std::move(task)); }

std::expected<void, std::string> ShellAppHandle::FacilityOpener::open(std::string_view url) {
  auto* facility = app_.plugin<shell::ShellOpener>();
  if (facility == nullptr) return std::unexpected(std::string("the shell-opener facility is not registered"));
  return facility->open(url);
}

}  // namespace pelko::lib
