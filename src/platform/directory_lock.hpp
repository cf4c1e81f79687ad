#pragma once

#include <filesystem>

#include "platform/files.hpp"

namespace pelko::platform {

// An exclusive advisory lock on a folder, held for the object's lifetime.
// It excludes other holders in this process (each acquire opens its own
// descriptor) and in other processes alike. Not reentrant.
class DirectoryLock {
 public:
  static IoResult<DirectoryLock> acquire(const std::filesystem::path& folder);

  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&&) = delete;
  DirectoryLock(const DirectoryLock&) = delete;
  ~DirectoryLock();

 private:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace pelko::platform
