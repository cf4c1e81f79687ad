/*
 * Builds the start-up paths from the executable's own folder and the platform's system hosts file
 * path.
 */
#include "storage/app_paths.hpp"

#include "platform/executable_dir.hpp"
#include "platform/system_hosts_path.hpp"

namespace pelko::storage {

AppPaths AppPaths::for_this_executable() {
  return AppPaths{platform::executable_dir(), platform::native_system_hosts_path()};
}

}  // namespace pelko::storage
