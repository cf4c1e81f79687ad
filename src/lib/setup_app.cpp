#include "lib/setup_app.hpp"

#include "app_manifest/window.hpp"
#include "commands/hosts/app_state.hpp"
#include "commands/hosts/startup_load.hpp"
#include "commands/shortcut/shortcut_commands.hpp"
#include "lib/fatal_stop.hpp"
#include "lib/shell_app_handle.hpp"
#include "lib/shell_hot_keys.hpp"
#include "lib/tray_handlers.hpp"
#include "lib/window_frame.hpp"

namespace pelko::lib {
namespace {

shell::TrayImage tray_image(const shell::Icon& icon) {
  if (icon.rgba.empty() || icon.width <= 0 || icon.height <= 0) fatal_stop("the application has no default window icon");
  return shell::TrayImage{icon.width, icon.height, {icon.rgba.begin(), icon.rgba.end()}};
}

}  // namespace

std::expected<void, std::string> setup_app(shell::App& app) {
  // While WebKit starts its processes and the page, which takes a second or more.
  auto& state = app.state<commands::hosts::AppState>();
  app.tasks().spawn([&state] { commands::hosts::load_groups_ahead(state); });

  shell::TrayIconSpec tray{tray_image(app.context().default_icon), "Pelko Hosts", tray_menu_items(),
                           on_tray_menu_event, on_tray_icon_event};
  if (auto made = app.add_tray(std::move(tray)); !made) return std::unexpected("tray icon: " + made.error());

  if (shell::Window* window = app.window(app_manifest::main_window_label)) extend_main_window_frame(*window);

  ShellHotKeys hot_keys(global_shortcut_of(app));
  commands::shortcut::register_saved_shortcut(hot_keys, state);
  return {};
}

}  // namespace pelko::lib
