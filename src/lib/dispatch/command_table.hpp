#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "lib/dispatch/invocation.hpp"

namespace pelko::lib {

struct Command {
  std::string_view name;
  bool asynchronous = false;
  // Binds the parameters, runs the command and replies, all on the calling thread.
  std::function<void(Invocation&)> run;
};

// Names match whole, exactly and case-sensitively.
class CommandTable {
 public:
  explicit CommandTable(std::vector<Command> commands) : commands_(std::move(commands)) {}
  const Command* find(std::string_view name) const;

 private:
  std::vector<Command> commands_;
};

// What the core that holds the store runs: every command that touches the hosts file, the
// program's files, backups or the DNS cache.
const CommandTable& core_commands();
// What the desktop program runs itself: links and the global shortcut.
const CommandTable& desktop_commands();
// Both, for a front end that is one process (the development server, tests).
const CommandTable& every_command();

}  // namespace pelko::lib
