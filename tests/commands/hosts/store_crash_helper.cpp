// Loads the store in the folder given and runs one command that changes it, as
// the program does for the page; the crash test kills it part-way through.
#include <cstdio>
#include <string_view>

#include "commands/hosts/backup_commands.hpp"
#include "commands/hosts/group_commands.hpp"
#include "commands/hosts/startup_load.hpp"
#include "storage/config_file.hpp"

int main(int argc, char** argv) {
  using namespace pelko;
  const std::string_view command = argc > 2 ? argv[2] : "";
  if (!(argc == 5 && command == "rename") && !(argc == 4 && command == "restore")) {
    std::fputs("usage: store_crash_helper APP_DIR (rename GROUP_ID NAME | restore BACKUP_PATH)\n", stderr);
    return 2;
  }
  const std::filesystem::path app_dir = argv[1];
  const storage::AppPaths paths{app_dir, (app_dir / "hosts").string()};
  commands::hosts::AppState state(paths, storage::load_config(paths));
  if (!commands::hosts::read_hosts_file(state)) return 3;
  const bool done = command == "rename" ? commands::hosts::rename_group(state, argv[3], argv[4]).has_value()
                                        : commands::hosts::restore_backup(state, argv[3]).has_value();
  return done ? 0 : 4;
}
