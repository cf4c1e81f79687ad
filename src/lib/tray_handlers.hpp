#pragma once

#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/tray.hpp"

namespace pelko::lib {

// The tray menu, in the order it shows: "show", "flush_dns", "quit".
std::vector<shell::MenuItem> tray_menu_items();

// A completed left click on the icon shows the window; every other event is left to the tray.
void on_tray_icon_event(shell::App& app, const shell::TrayIconEvent& event);

// "show" shows the window, "flush_dns" flushes the DNS cache quietly, "quit" ends with code 0.
void on_tray_menu_event(shell::App& app, const std::string& item_id);

}  // namespace pelko::lib
