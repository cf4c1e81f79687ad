#include "lib/tray_handlers.hpp"

#include "lib/window_handlers.hpp"
#include "lib/core_link/core_client.hpp"

namespace pelko::lib {

std::vector<shell::MenuItem> tray_menu_items() {
  return {
      {"show", "显示窗口 / Show"},
      {"flush_dns", "刷新 DNS / Flush DNS"},
      {"quit", "退出 / Exit"},
  };
}

void on_tray_icon_event(shell::App& app, const shell::TrayIconEvent& event) {
  if (event.kind == shell::TrayEventKind::click && event.button == shell::MouseButton::left &&
      event.state == shell::ButtonState::up) {
    show_main_window(app);
  }
}

void on_tray_menu_event(shell::App& app, const std::string& item_id) {
  if (item_id == "show") {
    show_main_window(app);
  } else if (item_id == "flush_dns") {
    // Nothing is reported from the tray: output, exit status and a failed start are all dropped.
    app.state<CoreClient>().call("flush_dns", "{}", [](shell::Reply) {});
  } else if (item_id == "quit") {
    app.exit(0);
  }
}

}  // namespace pelko::lib
