/*
 * Wires the desktop shell together. It registers plugins, the core client as managed state,
 * lifecycle hooks and the command handler on the builder, moving the core starter, update settings
 * and trace path out of AppParts.
 */
#include "lib/assemble_app.hpp"

#include "lib/command_bridge.hpp"
#include "lib/core_link/core_client.hpp"
#include "lib/global_shortcut_handler.hpp"
#include "lib/second_instance.hpp"
#include "lib/setup_app.hpp"
#include "lib/window_handlers.hpp"
#include "shell/dialog.hpp"
#include "shell/global_shortcut.hpp"
#include "shell/key_value_store.hpp"
#include "shell/notification.hpp"
#include "shell/shell_opener.hpp"
#include "shell/single_instance.hpp"

namespace pelko::lib {

namespace {

// Before the program ends the ordinary ways, the page stores what the user typed and has not stored
// yet (ui/src/composables/finish-before-exit.ts).
shell::PageFinish store_typed_edits() {
  using namespace std::chrono_literals;
  // Names the window "main", the page function "pelkoFinishBeforeExit" and a two-second limit for
  // it.
  return {"main", "pelkoFinishBeforeExit", 2s};
}

}  // namespace

void assemble_app(shell::Builder& builder, AppParts parts) {
  // The core client is managed on the builder, so the command handler can reach it through
  // app.state<CoreClient>().
  builder.plugin(shell::SingleInstance(on_second_instance))
      .manage<CoreClient>(std::move(parts.core))
      .plugin(shell::KeyValueStore())
      .plugin(shell::Dialog())
      .plugin(shell::ShellOpener())
      .plugin(shell::Notification())
      .plugin(shell::GlobalShortcut(on_global_shortcut))
      .setup(setup_app)
      .on_window_event(handle_window_event)
      .invoke_handler(make_command_handler(std::move(parts.update_service), std::move(parts.command_trace)))
      .before_exit(store_typed_edits());
}

}  // namespace pelko::lib
