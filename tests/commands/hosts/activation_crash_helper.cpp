// Loads the store in the folder given and activates the group given, as the
// program does for the page; the crash test kills it part-way through.
#include <cstdio>

#include "commands/hosts/group_activation.hpp"
#include "commands/hosts/startup_load.hpp"
#include "storage/config_file.hpp"

int main(int argc, char** argv) {
  using namespace pelko;
  if (argc != 3) {
    std::fputs("usage: activation_crash_helper APP_DIR GROUP_ID\n", stderr);
    return 2;
  }
  const std::filesystem::path app_dir = argv[1];
  const storage::AppPaths paths{app_dir, (app_dir / "hosts").string()};
  commands::hosts::AppState state(paths, storage::load_config(paths));
  if (!commands::hosts::read_hosts_file(state)) return 3;
  if (!commands::hosts::activate_group(state, argv[2])) return 4;
  return 0;
}
