#include "commands/hosts/backup_commands.hpp"
#include "commands/hosts/dns_flush.hpp"
#include "commands/hosts/group_activation.hpp"
#include "commands/hosts/hosts_apply.hpp"
#include "commands/hosts/startup_load.hpp"
#include "lib/dispatch/bound_command.hpp"
#include "lib/dispatch/table/command_lists.hpp"

namespace pelko::lib::table {
namespace {

// Written from the list as the state keeps it: a copy of a blocklist-sized list for the reply
// would take as much memory, and as long, again.
Reply read_hosts_file(commands::hosts::AppState& state) {
  return reply_from_view<commands::hosts::LoadedGroups>(
      [&](const auto& view) { return commands::hosts::read_hosts_file_into(state, view); });
}

model::HostsResult<std::string> flush_dns(commands::hosts::AppState& state) {
  return commands::hosts::flush_dns(state.paths());
}

}  // namespace

std::vector<Command> hosts_file_commands() {
  namespace hosts = commands::hosts;
  // The backup commands take the state although the page sends none of it:
  // it tells them where the backups folder and the system hosts file are.
  return {
      bound_command("read_hosts_file", read_hosts_file, state),
      bound_command("get_groups", hosts::get_groups, state),
      bound_command("activate_group", hosts::activate_group, state, key<std::string>("groupId")),
      bound_command("delete_group", hosts::delete_group, state, key<std::string>("groupId")),
      bound_command("write_hosts_file", hosts::write_hosts_file, state),
      bound_command("flush_dns", flush_dns, state),
      bound_command("create_backup", hosts::create_backup, state),
      bound_command("list_backups", hosts::list_backups, state),
      bound_command("delete_backup", hosts::delete_backup, state, key<std::string>("backupPath")),
      bound_command("restore_backup", hosts::restore_backup, state, key<std::string>("backupPath")),
  };
}

}  // namespace pelko::lib::table
