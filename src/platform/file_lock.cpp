#include "platform/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/nul_in_path.hpp"

namespace pelko::platform {
namespace {

std::string describe(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) return std::to_string(wait.count() / 1000) + " s";
  return std::to_string(wait.count()) + " ms";
}

// The file is this user's own and no one else may open it; a file this user made
// with wider rights is narrowed.
IoResult<void> check_own(const std::filesystem::path& file, int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::unexpected(IoError::from_errno(errno));
  if (!S_ISREG(info.st_mode)) return std::unexpected(IoError::plain(file.string() + " is not a regular file"));
  if (info.st_uid != ::geteuid()) return std::unexpected(IoError::plain(file.string() + " belongs to another user"));
  if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) return std::unexpected(IoError::from_errno(errno));
  return {};
}

// Polls rather than blocks, so that the wait has an end.
IoResult<void> lock_within(const std::filesystem::path& file, int fd, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return std::unexpected(IoError::from_errno(errno));
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      return std::unexpected(IoError::plain(file.string() + " stayed locked; gave up waiting after " +
                                            describe(patience)));
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

}  // namespace

IoResult<FileLock> FileLock::acquire(const std::filesystem::path& file, std::chrono::milliseconds patience) {
  if (holds_nul(file)) return refuse_nul_path();
  int fd;
  do {
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(IoError::from_errno(errno));
  FileLock lock(fd);  // closes the file on every way out
  if (auto own = check_own(file, fd); !own) return std::unexpected(own.error());
  if (auto locked = lock_within(file, fd, patience); !locked) return std::unexpected(locked.error());
  return lock;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace pelko::platform
