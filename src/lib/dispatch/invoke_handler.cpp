#include "lib/dispatch/invoke_handler.hpp"

#include "lib/dispatch/app_handle.hpp"
#include "lib/dispatch/command_table.hpp"

namespace pelko::lib {

bool invoke_handler(Invocation& invocation) {
  const Command* command = find_command(invocation.command);
  if (command == nullptr) return false;
  if (!command->asynchronous) {
    command->run(invocation);
    return true;
  }
  invocation.app.spawn([command, call = std::move(invocation)]() mutable { command->run(call); });
  return true;
}

}  // namespace pelko::lib
