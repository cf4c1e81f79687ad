#pragma once

#include <chrono>
#include <filesystem>

#include "platform/files.hpp"

namespace pelko::platform {

// An exclusive advisory lock held for the object's lifetime through a file that only
// this process's user can open: made owner-only, never opened through a link, and
// refused when another user owns it, so that no other account can hold it.
// It excludes other holders in this process (each acquire opens its own
// descriptor) and in other processes alike. Not reentrant.
class FileLock {
 public:
  // Waits at most `patience` for another holder to let go; then fails with
  // "{file} stayed locked; gave up waiting after {patience}".
  static IoResult<FileLock> acquire(const std::filesystem::path& file, std::chrono::milliseconds patience);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace pelko::platform
