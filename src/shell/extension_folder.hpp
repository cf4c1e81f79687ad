#pragma once
// The folder from which WebKit loads the shell's web-process extension. WebKit loads every module
// of the folder it is given into the page's process, so it is given a private folder that holds
// only a copy of the shell's own module, made when that module is safe to run.

#include <expected>
#include <string>

#include "shell/instance_folder.hpp"

namespace pelko::shell {

inline constexpr std::string_view extension_folder_prefix = "pelko-web-extension-";

class ExtensionFolder {
 public:
  // Copies the module into a new owner-only folder under `temporary_parent`. Refuses a module
  // that is not a regular file (a link included), is owned by someone other than `uid` or root,
  // or may be written by group or others.
  static std::expected<ExtensionFolder, std::string> with_copy_of(const std::string& module_path, unsigned uid,
                                                                  const std::string& temporary_parent);
  // The folder goes with the copy in it.

  const std::string& path() const { return folder_.path(); }

 private:
  explicit ExtensionFolder(InstanceFolder folder) : folder_(std::move(folder)) {}
  InstanceFolder folder_;
};

}  // namespace pelko::shell
