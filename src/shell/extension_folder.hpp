#pragma once
// The folder from which WebKit loads the shell's web-process extension. WebKit loads every module
// of the folder it is given into the page's process, so it is given a private folder that holds
// only a copy of the shell's own module, made when that module is safe to run.

#include <expected>
#include <string>

namespace pelko::shell {

class ExtensionFolder {
 public:
  // Copies the module into a new owner-only folder under `temporary_parent`. Refuses a module
  // that is not a regular file (a link included), is owned by someone other than `uid` or root,
  // or may be written by group or others.
  static std::expected<ExtensionFolder, std::string> with_copy_of(const std::string& module_path, unsigned uid,
                                                                  const std::string& temporary_parent);
  ExtensionFolder(ExtensionFolder&& other) noexcept;
  ExtensionFolder& operator=(ExtensionFolder&&) = delete;
  ~ExtensionFolder();  // removes the copy and the folder

  const std::string& path() const { return folder_; }

 private:
  ExtensionFolder(std::string folder, std::string copy) : folder_(std::move(folder)), copy_(std::move(copy)) {}
  std::string folder_;  // empty once moved from
  std::string copy_;
};

}  // namespace pelko::shell
