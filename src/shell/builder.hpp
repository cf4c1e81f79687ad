#pragma once
// Assembles an application: facilities, managed state, hooks, the command handler.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/command_call.hpp"
#include "shell/context.hpp"
#include "shell/plugin.hpp"
#include "shell/window.hpp"

namespace pelko::shell {

// Runs once on the main loop's first turn, after the windows exist and before any page command.
using SetupHook = std::function<std::expected<void, std::string>(App& app)>;

// What the page of a window is asked to finish before an ordinary exit (App::exit, SIGTERM, SIGINT,
// SIGHUP, the display going away): the shell calls the page's global function by that name, lets the
// main loop run (and the page's commands through) until the function's promise settles, and ends
// then, or after `longest` at the latest. A page without the function ends at once.
struct PageFinish {
  std::string window_label;
  std::string function_name;
  std::chrono::milliseconds longest;
};

class Builder {
 public:
  // Facilities are initialised in registration order, after the shell's own.
  Builder& plugin(std::unique_ptr<Plugin> facility);
  template <std::derived_from<Plugin> P>
  Builder& plugin(P facility) {
    return plugin(std::unique_ptr<Plugin>(std::make_unique<P>(std::move(facility))));
  }

  // One value per type; a second registration of a type makes build() fail.
  template <class T, class... Args>
  Builder& manage(Args&&... args) {
    return manage_erased(typeid(T), std::make_shared<T>(std::forward<Args>(args)...));
  }

  Builder& setup(SetupHook hook);
  Builder& on_window_event(WindowEventHandler handler);
  Builder& invoke_handler(CommandHandler handler);
  Builder& before_exit(PageFinish finish);

  // Initialises the facilities and opens the display (just before the first facility that needs
  // it); the first failure is the error. A facility that ends the application leaves it unopened.
  std::expected<App, std::string> build(Context context);

 private:
  Builder& manage_erased(std::type_index type, std::shared_ptr<void> value);

  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> states_;
  std::string error_;
  SetupHook setup_;
  std::vector<WindowEventHandler> window_listeners_;
  CommandHandler invoke_handler_;
  std::optional<PageFinish> page_finish_;
};

}  // namespace pelko::shell
