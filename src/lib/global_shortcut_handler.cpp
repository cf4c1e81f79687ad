/*
 * Shows the main window when a global shortcut is pressed.
 */
#include "lib/global_shortcut_handler.hpp"

#include "lib/window_handlers.hpp"

namespace pelko::lib {

void on_global_shortcut(shell::App& app, const shell::HotKey& /*hot_key*/, shell::ShortcutState state) {
  // The hot key itself is not checked, so any registered shortcut does this.
  if (state == shell::ShortcutState::pressed) show_main_window(app);
}

}  // namespace pelko::lib
