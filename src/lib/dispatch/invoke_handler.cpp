/*
 * Finds a call's command by name and runs it at once, or hands it to an application task when the
 * command is asynchronous.
 */
#include "lib/dispatch/invoke_handler.hpp"

#include "lib/dispatch/app_handle.hpp"

namespace pelko::lib {

bool invoke_handler(Invocation& invocation, const CommandTable& table) {
  const Command* command = table.find(invocation.command);
  if (command == nullptr) return false;
  if (!command->asynchronous) {
    command->run(invocation);
    return true;
  }
  // The call is moved into the task, so the caller's invocation must not be used afterwards.
  invocation.app.spawn([command, call = std::move(invocation)]() mutable { command->run(call); });
  return true;
}

}  // namespace pelko::lib
