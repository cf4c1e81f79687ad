// Loads the store in the folder given and runs one command that changes it, as
// the program does for the page; the crash test kills it part-way through.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/hosts/backup_commands.hpp"
#include "commands/hosts/group_activation.hpp"
#include "commands/hosts/group_commands.hpp"
#include "commands/hosts/group_text_commands.hpp"
#include "commands/hosts/startup_load.hpp"
#include "storage/config_file.hpp"

namespace {

using pelko::commands::hosts::AppState;
using Args = std::vector<std::string>;

// arity is the count of arguments after the command name. main refuses any command line whose
// count differs, so each run lambda can index a[0] and a[1] without checking.
struct Command {
  std::size_t arity;
  std::function<bool(AppState&, const Args&)> run;
};

// Keyed by the second program argument. import is given NAME then TEXT on the command line, but
// import_from_text takes the text first, hence a[1], a[0].
const std::map<std::string, Command> helper_commands{
    {"rename", {2, [](AppState& s, const Args& a) { return pelko::commands::hosts::rename_group(s, a[0], a[1]).has_value(); }}},
    {"restore", {1, [](AppState& s, const Args& a) { return pelko::commands::hosts::restore_backup(s, a[0]).has_value(); }}},
    {"delete", {1, [](AppState& s, const Args& a) { return pelko::commands::hosts::delete_group(s, a[0]).has_value(); }}},
    {"import", {2, [](AppState& s, const Args& a) { return pelko::commands::hosts::import_from_text(s, a[1], a[0]).has_value(); }}},
};

}  // namespace

int main(int argc, char** argv) {
  using namespace pelko;
  // With fewer than three arguments there is no command name, so the end iterator makes the usage
  // check below fail.
  const auto command = argc > 2 ? helper_commands.find(argv[2]) : helper_commands.end();
  // std::min keeps the start inside argv when argc is below 3. That gives an empty list instead of
  // a range past the end.
  const Args args(argv + std::min(argc, 3), argv + argc);
  if (command == helper_commands.end() || args.size() != command->second.arity) {
    std::fputs("usage: store_crash_helper APP_DIR (rename GROUP_ID NAME | restore BACKUP_PATH | delete GROUP_ID | "
               "import NAME TEXT)\n",
               stderr);
    // The exit codes tell the test where the helper stopped: 2 for usage, 3 when the hosts file
    // could not be read, 4 when the command returned an error, and 0 on success.
    return 2;
  }
  const std::filesystem::path app_dir = argv[1];
  const storage::AppPaths paths{app_dir, (app_dir / "hosts").string()};
  AppState state(paths, storage::load_config(paths));
  // The command only runs once the hosts file has been read into the state. A failed read exits
  // with 3 before anything is changed.
  if (!commands::hosts::read_hosts_file(state)) return 3;
  return command->second.run(state, args) ? 0 : 4;
}
