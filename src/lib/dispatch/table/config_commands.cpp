/*
 * Lists the configuration commands, each bound to the state. save_config also takes an AppConfig
 * read from the call's "config" key.
 */
#include "commands/hosts/config_commands.hpp"

#include "lib/dispatch/bound_command.hpp"
#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib::table {

std::vector<Command> config_commands() {
  namespace hosts = commands::hosts;
  return {
      bound_command("get_config", hosts::get_config, state),
      bound_command("save_config", hosts::save_config, state, key<model::AppConfig>("config")),
      bound_command("get_system_hosts_path", hosts::get_system_hosts_path, state),
  };
}

}  // namespace pelko::lib::table
