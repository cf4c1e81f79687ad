/*
 * Two built-in facilities answer page commands: one drives windows and the other reports the
 * application's identity. Each handle_command returns true once it has replied, whether with a
 * value or a rejection, and false for a command it does not know, leaving the call unanswered.
 */
#include "shell/detail/builtin_facilities.hpp"

#include <string>
#include <functional>
#include <string_view>

#include "shell/app.hpp"
#include "shell/detail/app_core.hpp"

namespace pelko::shell::detail {

namespace {

// Replies with the value as JSON text, so null becomes "null" and a bool "true" or "false".
void answer(CommandCall& call, const nlohmann::json& value) { call.reply(value.dump()); }

class WindowFacility final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }

  bool handle_command(BuiltinCall& builtin, App& app) override {
    using Action = WindowResult (Window::*)();
    using Query = bool (Window::*)() const;
    struct ActionEntry {
      std::string_view command;
      Action action;
    };
    struct QueryEntry {
      std::string_view command;
      Query query;
    };
    // Commands are matched by exact name against these tables, and the first matching entry runs.
    static constexpr ActionEntry actions[] = {
        {"show", &Window::show},
        {"hide", &Window::hide},
        {"minimize", &Window::minimize},
        {"unminimize", &Window::unminimize},
        {"toggle_maximize", &Window::toggle_maximize},
        {"internal_toggle_maximize", &Window::toggle_maximize},
        {"set_focus", &Window::set_focus},
        {"start_dragging", &Window::start_dragging},
        {"close", &Window::close},
    };
    static constexpr QueryEntry queries[] = {
        {"is_visible", &Window::is_visible},
        {"is_minimized", &Window::is_minimized},
        {"is_maximized", &Window::is_maximized},
        {"is_focused", &Window::is_focused},
    };
    auto& call = builtin.call;
    // The caller's window is the target unless the arguments are an object with a string label; a
    // label naming no window is rejected and counts as handled, even for a command this facility
    // does not know.
    Window* target = &builtin.caller;
    if (const auto label = call.args.find("label"); call.args.is_object() && label != call.args.end() && label->is_string()) {
      target = app.window(label->get<std::string>());
      if (target == nullptr) {
        reject(call.reply, "window `" + label->get<std::string>() + "` not found");
        return true;
      }
    }
    for (const auto& entry : actions) {
      if (entry.command != builtin.command) continue;
      // The action's WindowResult decides the reply: null on success, its error text otherwise.
      const auto done = std::invoke(entry.action, *target);
      if (done) {
        answer(call, nullptr);
      } else {
        reject(call.reply, done.error());
      }
      return true;
    }
    for (const auto& entry : queries) {
      if (entry.command != builtin.command) continue;
      answer(call, std::invoke(entry.query, *target));
      return true;
    }
    if (builtin.command == "title") {
      answer(call, target->title());
      return true;
    }
    return false;
  }
};

class AppFacility final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }

  bool handle_command(BuiltinCall& builtin, App& app) override {
    // Each known command replies with one identity field of the context as a JSON string.
    const auto& identity = app.context().identity;
    if (builtin.command == "name") {
      answer(builtin.call, identity.product_name);
    } else if (builtin.command == "version") {
      answer(builtin.call, identity.version);
    } else if (builtin.command == "identifier") {
      answer(builtin.call, identity.identifier);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

// Each call makes a fresh facility; neither kind keeps any state.
std::unique_ptr<Plugin> make_window_facility() { return std::make_unique<WindowFacility>(); }
std::unique_ptr<Plugin> make_app_facility() { return std::make_unique<AppFacility>(); }

}  // namespace pelko::shell::detail
