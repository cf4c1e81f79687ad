/*
 * Answers the page's notification permission queries with a fixed refusal. Every other command is
 * reported unsupported.
 */
#include "shell/notification.hpp"

namespace pelko::shell {

bool Notification::handle_command(BuiltinCall& builtin, App&) {
  if (builtin.command == "is_permission_granted") {
    builtin.call.reply(std::string("false"));
    return true;
  }
  if (builtin.command == "permission_state" || builtin.command == "check_permissions") {
    builtin.call.reply(std::string("\"denied\""));
    return true;
  }
  return false;
}

}  // namespace pelko::shell
