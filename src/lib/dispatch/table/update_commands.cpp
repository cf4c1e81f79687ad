#include "features/update/command/check_update.hpp"
#include "features/update/service/result_writer.hpp"
#include "lib/dispatch/bound_command.hpp"
#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib::table {
namespace {

model::HostsResult<features::update::UpdateCheckResult> check_update(commands::hosts::AppState& state, AppHandle& app,
                                                                     std::optional<bool> force) {
  return features::update::check_update(state, force, app.update_service());
}

}  // namespace

std::vector<Command> update_commands() {
  // The application handle binds without fail, so `force` still binds right after the state.
  return {async_command("check_update", check_update, state, app, key<std::optional<bool>>("force"))};
}

}  // namespace pelko::lib::table
