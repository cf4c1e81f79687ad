#include "lib/command_bridge.hpp"

#include <chrono>
#include <fstream>
#include <memory>

#include "lib/dispatch/invoke_handler.hpp"
#include "lib/shell_app_handle.hpp"

namespace pelko::lib {
namespace {

void write_trace(const std::filesystem::path& file) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::ofstream(file, std::ios::trunc) << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << "\n";
}

struct Bridge {
  features::update::ServiceSettings update_service;
  std::optional<std::filesystem::path> first_command_trace;
  // Made on the first call: the handle needs the running application. It lives as long as the
  // shell keeps the handler, past every task of the async runtime.
  std::unique_ptr<ShellAppHandle> handle;
};

}  // namespace

shell::CommandHandler make_command_handler(features::update::ServiceSettings update_service,
                                           std::optional<std::filesystem::path> first_command_trace) {
  auto bridge = std::make_shared<Bridge>(Bridge{std::move(update_service), std::move(first_command_trace), nullptr});
  return [bridge](shell::CommandCall& call, shell::App& app) {
    if (bridge->first_command_trace) {
      write_trace(*bridge->first_command_trace);
      bridge->first_command_trace.reset();
    }
    if (!bridge->handle) bridge->handle = std::make_unique<ShellAppHandle>(app, bridge->update_service);
    Invocation invocation{std::move(call.name), std::move(call.args), std::move(call.reply), *bridge->handle};
    if (invoke_handler(invocation)) return true;
    call.name = std::move(invocation.command);
    call.args = std::move(invocation.args);
    call.reply = std::move(invocation.reply);
    return false;
  };
}

}  // namespace pelko::lib
