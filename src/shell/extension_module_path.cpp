/*
 * Picks the web-process module's path, preferring a folder beside the executable over the
 * installed layout.
 */
#include "shell/extension_module_path.hpp"

#include <system_error>

namespace pelko::shell {

std::filesystem::path extension_module_path(const std::filesystem::path& executable_dir,
                                            std::string_view installed_from_executable, std::string_view folder_name,
                                            std::string_view module_name) {
  // With an error code, a failed check counts as "not a folder" instead of throwing.
  std::error_code error;
  const auto beside = executable_dir / folder_name;
  if (std::filesystem::is_directory(beside, error)) return beside / module_name;
  // Folds "..": "/opt/app/bin" with "../libexec/pelko-hosts" becomes
  // "/opt/app/libexec/pelko-hosts/…".
  return (executable_dir / installed_from_executable / folder_name / module_name).lexically_normal();
}

}  // namespace pelko::shell
