/*
 * While a FileFaults object lives, active_file_faults returns it; constructing another replaces it
 * and destroying any clears the pointer. Its setters record free space per folder, rename errors
 * per target and write actions per folder, keyed by lexically normal paths, and the file calls
 * query them, all under one mutex.
 */
#include "platform/file_faults.hpp"

#include <algorithm>
#include <atomic>

namespace pelko::platform {
namespace {

std::atomic<FileFaults*> active{nullptr};

std::filesystem::path folder_of(const std::filesystem::path& file) {
  // A file with no folder part is looked up under "."; "a/./b/f" gives "a/b".
  return file.has_parent_path() ? file.parent_path().lexically_normal() : std::filesystem::path(".");
}

}  // namespace

FileFaults::FileFaults() { active.store(this); }
FileFaults::~FileFaults() { active.store(nullptr); }

void FileFaults::limit_space(const std::filesystem::path& folder, std::size_t free_bytes) {
  std::lock_guard hold(lock_);
  // A later call replaces the earlier limit for the same folder.
  free_bytes_[folder.lexically_normal()] = free_bytes;
}

void FileFaults::refuse_rename_onto(const std::filesystem::path& target, int error) {
  std::lock_guard hold(lock_);
  refused_renames_[target.lexically_normal()] = error;
}

void FileFaults::while_writing_in(const std::filesystem::path& folder,
                                  std::function<void(const std::filesystem::path&)> action) {
  std::lock_guard hold(lock_);
  write_actions_[folder.lexically_normal()] = std::move(action);
}

void FileFaults::writing(const std::filesystem::path& file) {
  std::function<void(const std::filesystem::path&)> action;
  {
    std::lock_guard hold(lock_);
    const auto found = write_actions_.find(folder_of(file));
    if (found == write_actions_.end()) return;
    action = found->second;
  }
  // The action is copied under the lock and called after releasing it.
  action(file);  // outside the lock: the action may use the file calls itself
}

std::size_t FileFaults::allow_bytes(const std::filesystem::path& file, std::size_t wanted) {
  std::lock_guard hold(lock_);
  const auto room = free_bytes_.find(folder_of(file));
  if (room == free_bytes_.end()) return wanted;
  // With 10 bytes left, asking for 4 gives 4 and leaves 6; asking for 8 then gives 6 and leaves 0.
  // A folder with no limit gets all it asks for.
  const std::size_t allowed = std::min(wanted, room->second);
  room->second -= allowed;
  return allowed;
}

std::optional<int> FileFaults::rename_error(const std::filesystem::path& target) {
  std::lock_guard hold(lock_);
  const auto refused = refused_renames_.find(target.lexically_normal());
  if (refused == refused_renames_.end()) return std::nullopt;
  // The error stays recorded and is returned on every later rename onto that target.
  return refused->second;
}

FileFaults* active_file_faults() { return active.load(); }

}  // namespace pelko::platform
