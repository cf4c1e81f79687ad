#include "lib/setup_app.hpp"

#include "app_manifest/window.hpp"
#include "commands/shortcut/shortcut_commands.hpp"
#include "lib/core_link/core_client.hpp"
#include "lib/core_link/end_without_core.hpp"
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

// The shortcut saved in the settings, which the core holds, is registered once it is read.
void register_saved_shortcut(shell::App& app, CoreClient& core) {
  core.call("get_config", "{}", [&app](shell::Reply reply) {
    if (!reply) return;
    auto config = nlohmann::json::parse(*reply, nullptr, false);
    const auto saved = config.is_object() ? config.find("shortcutToggleWindow") : config.end();
    if (!config.is_object() || saved == config.end() || !saved->is_string()) return;
    app.post([&app, shortcut = saved->get<std::string>()] {
      ShellHotKeys hot_keys(global_shortcut_of(app));
      commands::shortcut::register_saved_shortcut(hot_keys, shortcut);
    });
  });
}

}  // namespace

std::expected<void, std::string> setup_app(shell::App& app) {
  // While WebKit starts its processes and the page, which takes a second or more; the core loads
  // the groups as soon as it runs.
  auto& core = app.state<CoreClient>();
  core.on_unavailable([&app](CoreUnavailable why) { end_without_core(app, std::move(why)); });
  core.start();

  shell::TrayIconSpec tray{tray_image(app.context().default_icon), "Pelko Hosts", tray_menu_items(),
                           on_tray_menu_event, on_tray_icon_event};
  if (auto made = app.add_tray(std::move(tray)); !made) return std::unexpected("tray icon: " + made.error());

  if (shell::Window* window = app.window(app_manifest::main_window_label)) extend_main_window_frame(*window);

  register_saved_shortcut(app, core);
  return {};
}

}  // namespace pelko::lib
