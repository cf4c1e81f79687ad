#pragma once
// Temporary folders that belong to one running instance of the application. Each is locked for as
// long as its owner lives, so that a later start can remove what ended instances left behind (a
// kill, a crash, a lost display) without touching the folders of instances that still run.

#include <expected>
#include <initializer_list>
#include <string>
#include <string_view>

#include "shell/unique_fd.hpp"

namespace pelko::shell {

class InstanceFolder {
 public:
  // Makes a new owner-only folder `<parent>/<prefix>XXXXXX` and holds its lock.
  static std::expected<InstanceFolder, std::string> make(const std::string& parent, std::string_view prefix);
  InstanceFolder(InstanceFolder&& other) noexcept = default;
  InstanceFolder& operator=(InstanceFolder&&) = delete;
  ~InstanceFolder();  // removes the folder with the files left in it

  const std::string& path() const { return path_; }

 private:
  InstanceFolder(std::string path, UniqueFd lock) : path_(std::move(path)), lock_(std::move(lock)) {}
  std::string path_;
  UniqueFd lock_;  // the open folder; empty once moved from
};

// Removes the folders of `parent` whose names start with one of `prefixes`, that belong to `uid` and
// whose lock nobody holds, with the files in them. Anything else is left as it is; nothing is reported.
void remove_ended_instance_folders(const std::string& parent, unsigned uid,
                                   std::initializer_list<std::string_view> prefixes);

}  // namespace pelko::shell
