/*
 * Implements the update state by sending core commands and blocking the calling thread on each
 * reply. `ask` turns the callback's reply into a result. `read` parses the returned text into an
 * AppConfig, while `refresh` and `store` only check that the core reported no error.
 */
#include "lib/core_link/core_update_state.hpp"

#include <future>

#include "model/json/json_value.hpp"
#include "model/json_forms.hpp"
#include "platform/system_hosts_path.hpp"
#include "storage/config_file.hpp"

namespace pelko::lib {
namespace {

// The core's reply, or its error text as it would reach the page.
model::HostsResult<std::string> ask(CoreClient& core, const std::string& command, std::string args) {
  // The callback captures `promise` by reference, which holds because `ask` waits on the future
  // before it returns.
  std::promise<shell::Reply> promise;
  auto answer = promise.get_future();
  core.call(command, std::move(args), [&promise](shell::Reply reply) { promise.set_value(std::move(reply)); });
  shell::Reply reply = answer.get();
  if (!reply) {
    const auto& error = reply.error();
    // A string error is passed on as its text; any other JSON error, such as an object, is passed
    // on in its serialised form.
    return std::unexpected(model::HostsError::relayed(error.is_string() ? error.get<std::string>() : error.dump()));
  }
  return std::move(*reply);
}

}  // namespace

model::HostsResult<model::AppConfig> CoreUpdateState::read() {
  auto reply = ask(core_, "read_update_state", "{}");
  if (!reply) return std::unexpected(std::move(reply.error()));
  const auto value = model::json::parse_text(*reply);
  // The config is read against this machine's native hosts path, and a parse failure flows into
  // the same error branch as a read failure.
  auto config = value ? storage::read_app_config(*value, platform::native_system_hosts_path())
                      : model::json::ReadResult<model::AppConfig>(std::unexpected(value.error()));
  if (!config) return std::unexpected(model::HostsError::relayed("the core's update state: " + config.error().message));
  return std::move(*config);
}

model::HostsResult<void> CoreUpdateState::refresh() {
  auto reply = ask(core_, "refresh_update_state", "{}");
  if (!reply) return std::unexpected(std::move(reply.error()));
  return {};
}

model::HostsResult<void> CoreUpdateState::store(const model::AppConfig& checked) {
  auto reply = ask(core_, "store_update_check",
                   "{\"config\":" + model::to_json(checked, model::json::Style::Compact) + "}");
  if (!reply) return std::unexpected(std::move(reply.error()));
  return {};
}

}  // namespace pelko::lib
