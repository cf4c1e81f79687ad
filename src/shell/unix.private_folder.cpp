/*
 * Finds or makes a folder that only the given user can use, named after the given name. The user's
 * runtime parent is tried first, then the system one; the first parent that only this user can add
 * entries to is used. Failing both, the shared temporary parent is used, with the uid added to the
 * name. In every case the folder is created with mode 0700 if missing, then opened without
 * following links and checked for owner and for no group or other bits before its path is
 * returned.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shell/private_folder.hpp"
#include "shell/unique_fd.hpp"

namespace pelko::shell {

namespace {

UniqueFd open_parent(const std::string& path) { return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

// Nobody but `uid` may add, remove or rename entries of the folder.
bool only_user_creates_in(int folder, unsigned uid) {
  struct stat info {};
  // A failed fstat counts as not private, so that parent is skipped rather than reported.
  return ::fstat(folder, &info) == 0 && info.st_uid == uid && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::expected<std::string, std::string> open_in(const UniqueFd& parent_folder, const std::string& parent,
                                                const std::string& name, unsigned uid) {
  const auto path = parent + "/" + name;
  // Owner-only from the start, whatever the umask: the mode can only lose bits to it.
  if (::mkdirat(parent_folder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected("cannot create " + path + ": " + std::strerror(errno));
  }
  // O_NOFOLLOW makes a symbolic link left under the name fail with ELOOP, and an existing
  // non-folder fails with ENOTDIR, so neither is used in place of the folder.
  const UniqueFd folder(::openat(parent_folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) {
    if (errno == ELOOP || errno == ENOTDIR) return std::unexpected(path + " is not a folder");
    return std::unexpected("cannot open " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(folder.get(), &info) != 0) return std::unexpected("cannot inspect " + path + ": " + std::strerror(errno));
  if (info.st_uid != uid) return std::unexpected(path + " belongs to another user");
  // A folder that already existed keeps its old mode, so any group or other bit, not just write,
  // is refused here rather than changed.
  if ((info.st_mode & 077) != 0) return std::unexpected(path + " may be opened by other users");
  return path;
}

}  // namespace

FolderParents folder_parents_of_this_process() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset XDG_RUNTIME_DIR becomes empty text, which open_private_folder skips because it does
  // not start with a slash.
  return FolderParents{runtime != nullptr ? runtime : "", "/run", "/tmp"};
}

std::expected<std::string, std::string> open_private_folder(std::string_view name, unsigned uid,
                                                            const FolderParents& parents) {
  // The first runtime parent that passes the check decides the result: an error from open_in there
  // is returned without trying the next parent.
  for (const auto& parent : {parents.user_runtime, parents.system_runtime}) {
    if (!parent.starts_with('/')) continue;
    const UniqueFd folder = open_parent(parent);
    if (folder && only_user_creates_in(folder.get(), uid)) return open_in(folder, parent, std::string(name), uid);
  }
  // Others can create the name here first; such a folder is refused below, never taken over.
  const UniqueFd shared = open_parent(parents.shared_temporary);
  if (!shared) return std::unexpected("cannot open " + parents.shared_temporary + ": " + std::strerror(errno));
  // With the parents of this process, name app and uid 1000 give /tmp/app-1000.
  return open_in(shared, parents.shared_temporary, std::string(name) + "-" + std::to_string(uid), uid);
}

}  // namespace pelko::shell
