#pragma once
// Where the shell's web-process module is found: in `folder_name` beside the executable when that
// folder is there (the build tree, or a copy moved with its folder), else in the installed layout,
// `installed_from_executable` relative to the executable's folder (for example
// "../libexec/pelko-hosts"). Nothing is checked here; the copy into a private folder checks the file.

#include <filesystem>
#include <string_view>

namespace pelko::shell {

std::filesystem::path extension_module_path(const std::filesystem::path& executable_dir,
                                            std::string_view installed_from_executable, std::string_view folder_name,
                                            std::string_view module_name);

}  // namespace pelko::shell
