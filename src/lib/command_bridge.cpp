#include "lib/command_bridge.hpp"

#include <chrono>
#include <fstream>
#include <memory>

#include "lib/core_link/core_client.hpp"
#include "lib/dispatch/invoke_handler.hpp"
#include "lib/shell_app_handle.hpp"

namespace pelko::lib {
namespace {

void append_trace(const std::filesystem::path& file, std::string_view command) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::ofstream(file, std::ios::app) << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << " "
                                     << command << "\n";
}

struct Bridge {
  features::update::ServiceSettings update_service;
  std::optional<std::filesystem::path> command_trace;
  // Made on the first call: the handle needs the running application. It lives as long as the
  // shell keeps the handler, past every task of the async runtime.
  std::unique_ptr<ShellAppHandle> handle;
};

}  // namespace

shell::CommandHandler make_command_handler(features::update::ServiceSettings update_service,
                                           std::optional<std::filesystem::path> command_trace) {
  auto bridge = std::make_shared<Bridge>(Bridge{std::move(update_service), std::move(command_trace), nullptr});
  return [bridge](shell::CommandCall& call, shell::App& app) {
    if (bridge->command_trace) append_trace(*bridge->command_trace, call.name);
    if (desktop_commands().find(call.name) == nullptr) {
      // The core answers every other name, "Command … not found" included, as one process would.
      app.state<CoreClient>().call(call.name, call.args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                   std::move(call.reply), std::move(call.reply_file));
      return true;
    }
    if (!bridge->handle) bridge->handle = std::make_unique<ShellAppHandle>(app, bridge->update_service);
    Invocation invocation{std::move(call.name), std::move(call.args), std::move(call.reply), *bridge->handle};
    return invoke_handler(invocation, desktop_commands());
  };
}

}  // namespace pelko::lib
