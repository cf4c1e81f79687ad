#pragma once
// A facility of the shell: initialised when the application is built, optionally adding a page
// script and answering its own built-in commands "plugin:<name>|<command>".

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "shell/command_call.hpp"

namespace pelko::shell {

class App;
class Window;

// A permitted call of one of the facility's built-in commands.
struct BuiltinCall {
  std::string_view command;  // the part after "|"
  Window& caller;            // the window whose page made the call
  CommandCall& call;
};

// A facility may end the application before it starts (a hand-over to a running instance).
struct EndApplication {
  int exit_code = 0;
};
using PluginInit = std::expected<std::optional<EndApplication>, std::string>;

class Plugin {
 public:
  virtual ~Plugin() = default;

  // The facility part of its command names.
  virtual std::string_view name() const = 0;

  // Called once while the application is built, before any window exists.
  virtual PluginInit initialize(App& /*app*/) { return std::nullopt; }

  // Whether `initialize` needs the display open. The display is opened as late as possible, so
  // that a facility before the first one that needs it can end the application without one.
  virtual bool needs_display() const { return false; }

  // Script run in the page before the page's own scripts; empty for none.
  virtual std::string page_script() const { return {}; }

  // Answers a permitted "plugin:<name>|<command>"; returns false for a command it does not support.
  virtual bool handle_command(BuiltinCall& /*call*/, App& /*app*/) { return false; }
};

}  // namespace pelko::shell
