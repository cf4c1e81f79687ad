/*
 * Takes an exclusive flock on a folder opened read-only as a directory; the DirectoryLock owns
 * that descriptor, and destroying it closes the descriptor.
 */
#include "platform/directory_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/nul_in_path.hpp"

namespace pelko::platform {

IoResult<DirectoryLock> DirectoryLock::acquire(const std::filesystem::path& folder) {
  if (holds_nul(folder)) return refuse_nul_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(IoError::from_errno(errno));
  int locked;
  // flock is retried while a signal interrupts it.
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // errno is saved before close, which may overwrite it.
    const int code = errno;
    ::close(fd);
    return std::unexpected(IoError::from_errno(code));
  }
  return DirectoryLock(fd);
}

// The moved-from lock gets -1 so its destructor closes nothing.
DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace pelko::platform
