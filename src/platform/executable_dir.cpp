/*
 * Follows the /proc/self/exe link to the running executable's folder; any error gives ".".
 */
#include "platform/executable_dir.hpp"

namespace pelko::platform {

std::filesystem::path executable_dir() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.has_parent_path()) return ".";
  return executable.parent_path();
}

}  // namespace pelko::platform
