/*
 * Reports a missing core and ends the program on the app's own thread through `post`, so callers
 * on any thread may use it.
 */
#include "lib/core_link/end_without_core.hpp"

#include <cstdio>

#include "app_manifest/window.hpp"
#include "shell/dialog.hpp"

namespace pelko::lib {

void end_without_core(shell::App& app, CoreUnavailable why) {
  app.post([&app, why = std::move(why)] {
    std::fprintf(stderr, "pelko-hosts: %s\n", why.message.c_str());
    if (shell::Window* window = app.window(app_manifest::main_window_label)) (void)window->hide();
    auto* dialog = app.plugin<shell::Dialog>();
    // With no dialog plugin the program ends at once; otherwise it ends when the box is closed,
    // whatever the box returns.
    if (dialog == nullptr) {
      app.exit(why.exit_code);
      return;
    }
    dialog->message(nullptr, shell::MessageDialogSpec{"Pelko Hosts", why.message, shell::MessageKind::error},
                    [&app, code = why.exit_code](bool) { app.exit(code); });
  });
}

}  // namespace pelko::lib
