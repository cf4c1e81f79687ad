#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/memory_advice.hpp"
#include "platform/nul_in_path.hpp"
#include "platform/random.hpp"
#include "platform/utf8.hpp"

namespace pelko::platform {
namespace {

std::unexpected<IoError> last_error() { return std::unexpected(IoError::from_errno(errno)); }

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
    if (::close(fd) != 0) return last_error();
    return {};
  }

 private:
  int fd_;
};

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

IoResult<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// ".pelko-" with 12 random hex digits and ".tmp": never the name of a file the
// program keeps, whose names end in ".hosts" or ".json".
std::string temporary_file_name() {
  std::array<std::uint8_t, 6> bytes;
  fill_random(bytes);
  static constexpr char digits[] = "0123456789abcdef";
  std::string name = ".pelko-";
  for (auto byte : bytes) {
    name += digits[byte >> 4];
    name += digits[byte & 15];
  }
  return name + ".tmp";
}

}  // namespace

bool path_exists(const std::filesystem::path& path) {
  struct stat info;
  return !holds_nul(path) && ::stat(path.c_str(), &info) == 0;
}

IoResult<std::string> read_file(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  // Non-blocking, so that a FIFO at the path cannot hold the caller.
  FileDescriptor file(open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK));
  if (!file.valid()) return last_error();
  struct stat info;
  if (::fstat(file.get(), &info) != 0) return last_error();
  if (S_ISDIR(info.st_mode)) return std::unexpected(IoError::from_errno(EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected(IoError::plain("not a regular file"));
  // Read straight into the text, sized from the metadata; a file that grows meanwhile keeps growing it.
  std::string content;
  std::size_t size = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  for (;;) {
    const std::size_t room = std::max<std::size_t>(size - content.size(), 65536);
    int failure = 0;
    bool at_end = false;
    const std::size_t start = content.size();
    content.resize_and_overwrite(start + room, [&](char* data, std::size_t) {
      prefer_huge_pages(data + start, room);
      std::size_t filled = 0;
      while (filled < room) {
        const ssize_t got = ::read(file.get(), data + start + filled, room - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          failure = errno;
          break;
        }
        if (got == 0) {
          at_end = true;
          break;
        }
        filled += static_cast<std::size_t>(got);
      }
      return start + filled;
    });
    if (failure != 0) return std::unexpected(IoError::from_errno(failure));
    if (at_end) break;
    size = content.size() * 2;
  }
  return content;
}

IoResult<std::string> read_text_file(const std::filesystem::path& path) {
  auto content = read_file(path);
  if (content && !is_valid_utf8(*content)) {
    return std::unexpected(IoError::plain("stream did not contain valid UTF-8"));
  }
  return content;
}

IoResult<void> write_file_in_place(const std::filesystem::path& path, std::string_view bytes) {
  if (holds_nul(path)) return refuse_nul_path();
  FileDescriptor file(open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
  if (!file.valid()) return last_error();
  if (auto written = write_all(file.get(), bytes); !written) return written;
  return file.close();
}

IoResult<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
  if (holds_nul(path)) return refuse_nul_path();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // A short name of its own rather than one made from the target's, so that a
  // target name up to the file system's limit still leaves room for it.
  const std::filesystem::path temporary = folder / temporary_file_name();
  struct stat target;
  const mode_t mode = ::stat(path.c_str(), &target) == 0 ? (target.st_mode & 07777) : 0644;
  FileDescriptor file(open_retrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode));
  if (!file.valid()) return last_error();
  auto result = write_all(file.get(), bytes);
  if (result && ::fsync(file.get()) != 0) result = last_error();
  if (auto closed = file.close(); result && !closed) result = closed;
  if (result && ::rename(temporary.c_str(), path.c_str()) != 0) result = last_error();
  if (!result) ::unlink(temporary.c_str());
  return result;
}

IoResult<void> copy_file_content(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (holds_nul(from) || holds_nul(to)) return refuse_nul_path();
  auto content = read_file(from);
  if (!content) return std::unexpected(content.error());
  struct stat source;
  if (::stat(from.c_str(), &source) != 0) return last_error();
  FileDescriptor file(open_retrying(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, source.st_mode & 07777));
  if (!file.valid()) return last_error();
  if (auto written = write_all(file.get(), *content); !written) return written;
  if (::fchmod(file.get(), source.st_mode & 07777) != 0) return last_error();
  return file.close();
}

IoResult<void> remove_file(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  if (::unlink(path.c_str()) != 0) return last_error();
  return {};
}

IoResult<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (holds_nul(from) || holds_nul(to)) return refuse_nul_path();
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

IoResult<void> create_directory_tree(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return std::unexpected(IoError::from_errno(error.value()));
  return {};
}

}  // namespace pelko::platform
