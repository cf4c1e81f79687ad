/*
 * Lists the commands that read, refresh and store the update state, each bound to the state.
 * store_update_check also takes an AppConfig from the call's "config" key.
 */
#include "features/update/command/update_state_commands.hpp"
#include "lib/dispatch/bound_command.hpp"
#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib::table {

std::vector<Command> update_commands() {
  namespace update = features::update;
  return {
      bound_command("read_update_state", update::read_update_state, state),
      bound_command("refresh_update_state", update::refresh_update_state, state),
      bound_command("store_update_check", update::store_update_check, state, key<model::AppConfig>("config")),
  };
}

}  // namespace pelko::lib::table
