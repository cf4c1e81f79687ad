/*
 * Builds the core's AppPaths. The state folder is the build's installed one only when
 * /proc/self/exe resolves exactly to the installed core path; otherwise it is the executable's own
 * folder.
 */
#include "core/core_paths.hpp"

#include <filesystem>
#include <system_error>

#include "core/desktop_user.hpp"
#include "platform/executable_dir.hpp"
#include "platform/system_hosts_path.hpp"

namespace pelko::core {

storage::AppPaths core_paths() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  const bool installed = !error && self == std::filesystem::path(PELKO_INSTALLED_CORE_PATH);
  storage::AppPaths paths{installed ? std::filesystem::path(PELKO_STATE_DIR) : platform::executable_dir(),
                          platform::native_system_hosts_path()};
  // An absolute path, so the program that is run does not depend on PATH.
  paths.dns_flush_program = "/usr/bin/resolvectl";
  paths.desktop_user = desktop_user_files();
  return paths;
}

}  // namespace pelko::core
