#pragma once
// The application's insides, shared by the toolkit sources of the shell.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/builder.hpp"
#include "shell/command_call.hpp"
#include "shell/context.hpp"
#include "shell/extension_folder.hpp"

struct _GMainLoop;

namespace pelko::shell::detail {

class TrayIcon;
struct PageFinishWait;

struct AppCore {
  explicit AppCore(Context app_context);
  ~AppCore();
  AppCore(const AppCore&) = delete;
  AppCore& operator=(const AppCore&) = delete;

  // Creates the windows of the context, runs the setup hook, then lets page calls through.
  void first_turn();
  void emit_window_event(Window& window, WindowEvent& event);
  // Routes one page call: built-in commands to their facility, the rest to the command handler.
  void dispatch(Window& caller, bool local_content, CommandCall call);
  // Drops a window whose toolkit window is gone; ends the application after the last one.
  void forget_window(Window& window);
  // Ends the main loop at once.
  void request_exit(int code);
  // Ends the main loop once the page has finished (see PageFinish).
  void exit_after_page_finish(int code);

  Context context;
  App handle{this, false};  // what callbacks receive
  std::vector<std::unique_ptr<Plugin>> plugins;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> states;
  SetupHook setup;
  std::vector<WindowEventHandler> window_listeners;
  CommandHandler invoke_handler;
  std::optional<PageFinish> page_finish;
  std::shared_ptr<PageFinishWait> finish_wait;  // while the page finishes

  std::optional<ExtensionFolder> extension_folder;  // outlives the engine context that loads from it
  std::shared_ptr<void> web_context;  // the web views' shared engine context
  std::vector<std::unique_ptr<Window>> windows;
  std::vector<std::unique_ptr<TrayIcon>> trays;
  std::once_flag pool_made;
  std::unique_ptr<TaskPool> pool;

  _GMainLoop* loop = nullptr;
  std::optional<int> exit_code;
  bool display_lost = false;
  bool setup_done = false;
  std::vector<std::move_only_function<void()>> calls_before_setup;
};

// Rejects a call with a plain text error.
void reject(ReplySink& reply, std::string message);

}  // namespace pelko::shell::detail
