#include "commands/shortcut/hot_keys.hpp"
#include "commands/shortcut/shortcut_commands.hpp"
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

}  // namespace

namespace table {

std::vector<Command> desktop_session_commands() {
  return {
      bound_command("open_external_url", open_external_url, app, key<std::string>("url")),
      bound_command("update_global_shortcut", update_global_shortcut, app, key<std::string>("oldShortcut"),
                    key<std::string>("newShortcut")),
  };
}

}  // namespace table

const CommandTable& desktop_commands() {
  static const CommandTable table(table::desktop_session_commands());
  return table;
}

}  // namespace pelko::lib
