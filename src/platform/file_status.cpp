/*
 * Answers questions about one path through stat, lstat, realpath, opendir/readdir and open/read,
 * and turns the results into a FileStatus, a resolved path, a list of names or the file's bytes.
 * Each function first refuses a path holding a NUL byte. When a system call fails, its errno comes
 * back as an IoError instead of a value.
 */
#include "platform/file_status.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/file_descriptor.hpp"
#include "platform/nul_in_path.hpp"

namespace pelko::platform {
namespace {

// Call this right after the failing call, before anything else can overwrite errno.
std::unexpected<IoError> last_error() { return std::unexpected(IoError::from_errno(errno)); }

// Anything that is not a regular file, folder or link keeps the default kind Other.
FileStatus to_status(const struct stat& info) {
  FileStatus status;
  if (S_ISREG(info.st_mode)) {
    status.kind = FileKind::Regular;
  } else if (S_ISDIR(info.st_mode)) {
    status.kind = FileKind::Directory;
  } else if (S_ISLNK(info.st_mode)) {
    status.kind = FileKind::SymbolicLink;
  }
  status.size = static_cast<std::uint64_t>(info.st_size);
  status.modified_unix_seconds = info.st_mtim.tv_sec;
  status.modified_nanoseconds = info.st_mtim.tv_nsec;
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.inode = static_cast<std::uint64_t>(info.st_ino);
  return status;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

IoResult<FileStatus> link_status(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return last_error();
  return to_status(info);
}

IoResult<FileStatus> file_status(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return last_error();
  return to_status(info);
}

IoResult<std::filesystem::path> real_path(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  // With a null buffer, realpath allocates the result itself, so free must release it; the deleter
  // does that on every way out.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return last_error();
  return std::filesystem::path(resolved.get());
}

IoResult<std::vector<std::string>> list_directory(const std::filesystem::path& folder) {
  if (holds_nul(folder)) return refuse_nul_path();
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return last_error();
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on an error. Clearing errno first is the only way
    // to tell the two apart, and the check after the loop does so.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  if (errno != 0) return last_error();
  return names;
}

IoResult<std::string> read_regular_file(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  int fd;
  do {
    // Non-blocking, so that opening a FIFO named like a file does not hang.
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  FileDescriptor file(fd);
  if (file.get() < 0) return last_error();
  struct stat info;
  if (::fstat(file.get(), &info) != 0) return last_error();
  // A folder yields EISDIR; a FIFO, device or socket yields EINVAL.
  if (!S_ISREG(info.st_mode)) return std::unexpected(IoError::from_errno(S_ISDIR(info.st_mode) ? EISDIR : EINVAL));
  std::string content;
  // The size from fstat only sets the capacity. Reading goes on until read returns 0, so a file
  // that changes size meanwhile is read as it now is. For example, a 100000-byte file arrives as
  // chunks of 65536 and 34464 bytes.
  content.reserve(static_cast<std::size_t>(info.st_size));
  std::array<char, 65536> chunk;
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (got == 0) return content;
    content.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace pelko::platform
