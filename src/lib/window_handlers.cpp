#include "lib/window_handlers.hpp"

#include "app_manifest/window.hpp"

namespace pelko::lib {

void show_main_window(shell::App& app) {
  shell::Window* window = app.window(app_manifest::main_window_label);
  if (window == nullptr) return;
  // Each request is sent whatever became of the one before.
  (void)window->show();
  (void)window->unminimize();
  (void)window->set_focus();
}

void handle_window_event(shell::Window& window, shell::WindowEvent& event) {
  if (event.kind() != shell::WindowEventKind::close_requested) return;
  event.prevent_close();
  (void)window.hide();
}

}  // namespace pelko::lib
