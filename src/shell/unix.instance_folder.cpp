#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/instance_folder.hpp"

namespace pelko::shell {

namespace {

// The names in an open folder; the folder's own descriptor stays where it is.
std::vector<std::string> entries_of(int folder) {
  std::vector<std::string> names;
  const int copy = ::dup(folder);
  if (copy < 0) return names;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return names;
  }
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

// Only files go: an instance keeps nothing but files in its folders, so a folder with a folder in
// it is not one of them and stays.
void remove_folder(int parent, const std::string& name, int folder) {
  for (const auto& entry : entries_of(folder)) ::unlinkat(folder, entry.c_str(), 0);
  ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

std::expected<InstanceFolder, std::string> InstanceFolder::make(const std::string& parent, std::string_view prefix) {
  // A start that sweeps the folder may take the lock between the folder's making and its locking,
  // and remove it: the lock is then taken on a folder that is gone, and a new one is made.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string path = parent + "/" + std::string(prefix) + "XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) return std::unexpected("cannot create " + path + ": " + std::strerror(errno));
    UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) return std::unexpected("cannot open " + path + ": " + std::strerror(errno));
    if (::flock(folder.get(), LOCK_EX) != 0) return std::unexpected("cannot lock " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(folder.get(), &info) == 0 && info.st_nlink > 0) return InstanceFolder(std::move(path), std::move(folder));
  }
  return std::unexpected("cannot keep a folder in " + parent + ": each was removed as soon as it was made");
}

InstanceFolder::~InstanceFolder() {
  if (!lock_) return;
  const auto slash = path_.rfind('/');
  const UniqueFd parent(::open(path_.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent) remove_folder(parent.get(), path_.substr(slash + 1), lock_.get());
}

void remove_ended_instance_folders(const std::string& parent, unsigned uid,
                                   std::initializer_list<std::string_view> prefixes) {
  const UniqueFd folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return;
  for (const auto& name : entries_of(folder.get())) {
    bool named = false;
    for (const auto prefix : prefixes) named = named || name.starts_with(prefix);
    if (!named) continue;
    // Checked on the open folder, so that what is removed is what was checked; a link is not opened.
    const UniqueFd found(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!found || ::fstat(found.get(), &info) != 0 || info.st_uid != uid) continue;
    // Held by a running instance: its folder stays.
    if (::flock(found.get(), LOCK_EX | LOCK_NB) != 0) continue;
    remove_folder(folder.get(), name, found.get());
  }
}

}  // namespace pelko::shell
