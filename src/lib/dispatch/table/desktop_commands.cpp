#include "commands/shortcut/hot_keys.hpp"
#include "commands/shortcut/shortcut_commands.hpp"
#include "features/update/command/check_update.hpp"
#include "features/update/service/result_writer.hpp"
#include "features/update/service/update_service.hpp"
#include "lib/dispatch/app_handle.hpp"
#include "lib/dispatch/bound_command.hpp"
#include "lib/dispatch/table/command_lists.hpp"
#include "lib/open_external_url.hpp"

namespace pelko::lib {
namespace {

model::HostsResult<void> update_global_shortcut(AppHandle& app, const std::string& old_shortcut,
                                                const std::string& new_shortcut) {
  return commands::shortcut::update_global_shortcut(app.hot_keys(), old_shortcut, new_shortcut);
}

// In one process that holds the store, over its config.json; in the desktop program, whose core
// holds it, over the core's, while the exchange with the service runs here.
model::HostsResult<features::update::UpdateCheckResult> check_update(AppHandle& app, std::optional<bool> force) {
  if (auto* state = app.state()) return features::update::check_update(*state, force, app.update_service());
  auto* core_state = app.remote_update_state();
  if (core_state == nullptr) return std::unexpected(model::HostsError::relayed(missing_state("check_update")));
  return features::update::run_update_check(*core_state, force.value_or(false), app.update_service());
}

}  // namespace

namespace table {

std::vector<Command> desktop_session_commands() {
  return {
      bound_command("open_external_url", open_external_url, app, key<std::string>("url")),
      bound_command("update_global_shortcut", update_global_shortcut, app, key<std::string>("oldShortcut"),
                    key<std::string>("newShortcut")),
      // The application handle binds without fail, so `force` still binds right after it.
      async_command("check_update", check_update, app, key<std::optional<bool>>("force")),
  };
}

}  // namespace table

const CommandTable& desktop_commands() {
  static const CommandTable table(table::desktop_session_commands());
  return table;
}

}  // namespace pelko::lib
