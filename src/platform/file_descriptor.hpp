#pragma once

#include <unistd.h>

#include <cerrno>

#include "platform/files.hpp"

namespace pelko::platform {

// Owns a file descriptor for the span of one operation.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now so that a failing close (delayed write error) can be reported.
  IoResult<void> close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return std::unexpected(IoError::from_errno(errno));
    return {};
  }

 private:
  int fd_;
};

}  // namespace pelko::platform
