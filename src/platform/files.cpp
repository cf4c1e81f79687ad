#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/file_descriptor.hpp"
#include "platform/file_faults.hpp"
#include "platform/memory_advice.hpp"
#include "platform/nul_in_path.hpp"
#include "platform/random.hpp"
#include "platform/utf8.hpp"

namespace pelko::platform {
namespace {

std::unexpected<IoError> last_error() { return std::unexpected(IoError::from_errno(errno)); }

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes every byte at the descriptor's offset; `path` names the file for the test seam.
IoResult<void> write_all(const std::filesystem::path& path, int fd, std::string_view bytes) {
  FileFaults* faults = active_file_faults();
  if (faults != nullptr) faults->writing(path);
  while (!bytes.empty()) {
    const std::size_t allowed = faults != nullptr ? faults->allow_bytes(path, bytes.size()) : bytes.size();
    if (allowed == 0) return std::unexpected(IoError::from_errno(ENOSPC));
    const ssize_t written = ::write(fd, bytes.data(), allowed);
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

// A short name of its own rather than one made from the target's, so that a
// target name up to the file system's limit still leaves room for it.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  return folder / temporary_file_name();
}

IoResult<void> rename_path(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (FileFaults* faults = active_file_faults()) {
    if (const auto refused = faults->rename_error(to)) return std::unexpected(IoError::from_errno(*refused));
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

// Makes the rename of an entry in the folder durable; the rename itself already happened.
void sync_folder(const std::filesystem::path& file) {
  FileDescriptor folder(open_retrying(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY));
  if (folder.valid()) (void)::fsync(folder.get());
}

// A written and synced file that is removed again unless it is kept.
class TemporaryFile {
 public:
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::move(other.path_)), owner_refused_(other.owner_refused_) {
    other.path_.clear();
  }
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // A file beside `target` holding the bytes, flushed to disk, with `mode` (0644 when none is
  // given) and, when `owner` is given, that owner; whether the owner could be given is kept.
  // Made exclusively and owner-only, and given its owner and mode through the open file, so
  // that neither another user nor a link swapped in at its name gets anything on the way.
  static IoResult<TemporaryFile> write(const std::filesystem::path& target, std::string_view bytes,
                                       std::optional<mode_t> mode, const struct stat* owner = nullptr) {
    TemporaryFile made(temporary_beside(target));
    FileDescriptor file(open_retrying(made.path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
    if (!file.valid()) {
      made.path_.clear();
      return last_error();
    }
    if (auto written = write_all(made.path_, file.get(), bytes); !written) return std::unexpected(written.error());
    if (owner != nullptr && ::fchown(file.get(), owner->st_uid, owner->st_gid) != 0) made.owner_refused_ = true;
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (::fchmod(file.get(), mode.value_or(0644)) != 0) return last_error();
    if (::fsync(file.get()) != 0) return last_error();
    if (auto closed = file.close(); !closed) return std::unexpected(closed.error());
    return made;
  }

  bool owner_refused() const { return owner_refused_; }

  // Gives the file the name `target` when no entry holds it (EEXIST otherwise); on success
  // nothing is left to remove.
  IoResult<void> rename_to_new(const std::filesystem::path& target) {
    if (FileFaults* faults = active_file_faults()) {
      if (const auto refused = faults->rename_error(target)) return std::unexpected(IoError::from_errno(*refused));
    }
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      // A file system without that rename still refuses a link over an existing name.
      if (errno != EINVAL && errno != ENOSYS) return last_error();
      if (::link(path_.c_str(), target.c_str()) != 0) return last_error();
      ::unlink(path_.c_str());
    }
    path_.clear();
    sync_folder(target);
    return {};
  }

  // Renames the file over `target`; on success nothing is left to remove.
  IoResult<void> rename_over(const std::filesystem::path& target) {
    if (auto renamed = rename_path(path_, target); !renamed) return renamed;
    path_.clear();
    sync_folder(target);
    return {};
  }

 private:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  bool owner_refused_ = false;
};

// The mode of a file of the program's own that takes another file's mode: never writable by
// group or others, whatever the other file allowed.
mode_t own_file_mode(const struct stat& model) { return model.st_mode & 07777 & ~mode_t{S_IWGRP | S_IWOTH}; }

struct CopySource {
  std::string content;
  mode_t mode;  // the copy's
};

// The bytes of `from` and the mode that a copy of it is given.
IoResult<CopySource> read_for_copy(const std::filesystem::path& from) {
  auto content = read_file(from);
  if (!content) return std::unexpected(content.error());
  struct stat source;
  if (::stat(from.c_str(), &source) != 0) return last_error();
  return CopySource{std::move(*content), own_file_mode(source)};
}

IoResult<void> write_whole_through_rename(const std::filesystem::path& path, std::string_view bytes,
                                          std::optional<mode_t> mode) {
  auto temporary = TemporaryFile::write(path, bytes, mode);
  if (!temporary) return std::unexpected(temporary.error());
  return temporary->rename_over(path);
}

// Reserves room for the file to grow to `size` bytes without changing its length.
IoResult<void> reserve_room(const std::filesystem::path& path, int fd, std::size_t current, std::size_t size) {
  if (size <= current) return {};
  if (FileFaults* faults = active_file_faults(); faults != nullptr && faults->allow_bytes(path, size - current) < size - current) {
    return std::unexpected(IoError::from_errno(ENOSPC));
  }
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP) return last_error();
  return {};
}

// Cuts the file to nothing before writing: a crash part-way then leaves the old
// bytes or a beginning of the new ones, never new bytes followed by the old
// file's tail, which could end inside a character and tell nobody what it was.
IoResult<void> overwrite(const std::filesystem::path& path, int fd, std::string_view bytes, std::size_t room) {
  if (::ftruncate(fd, 0) != 0) return last_error();
  // The cut freed the reserved blocks with the old ones; they are taken back at once.
  if (room > 0) (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(room));
  if (::lseek(fd, 0, SEEK_SET) != 0) return last_error();
  if (auto written = write_all(path, fd, bytes); !written) return written;
  if (::fsync(fd) != 0) return last_error();
  return {};
}

// Writes the bytes into the existing file itself, for targets that cannot be
// renamed over. Room is reserved first; a write that fails part-way puts the
// previous bytes back.
IoResult<void> write_in_place(const std::filesystem::path& target, std::string_view bytes) {
  auto previous = read_file(target);
  if (!previous) return std::unexpected(previous.error());
  FileDescriptor file(open_retrying(target.c_str(), O_WRONLY));
  if (!file.valid()) return last_error();
  if (auto reserved = reserve_room(target, file.get(), previous->size(), bytes.size()); !reserved) return reserved;
  const std::size_t room = std::max(previous->size(), bytes.size());
  auto written = overwrite(target, file.get(), bytes, room);
  if (!written) (void)overwrite(target, file.get(), *previous, room);
  if (auto closed = file.close(); written && !closed) return closed;
  return written;
}

// Errors after which a rename cannot replace the file, though writing it may still work.
bool rename_cannot_work(int error) {
  return error == EBUSY || error == EXDEV || error == EACCES || error == EPERM || error == EROFS;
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
  // One byte more than the size, so that the end shows within the first buffer: a full buffer
  // would have to grow (and be copied) just to find that nothing follows.
  std::string content;
  std::size_t size = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  for (;;) {
    const std::size_t room = std::max<std::size_t>(size + 1 - content.size(), 65536);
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
  if (!content) return content;
  if (auto text = check_utf8(*content); !text) return std::unexpected(text.error());
  return content;
}

IoResult<void> check_utf8(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) return std::unexpected(IoError::plain("stream did not contain valid UTF-8"));
  return {};
}

IoResult<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
  if (holds_nul(path)) return refuse_nul_path();
  struct stat target;
  const bool exists = ::stat(path.c_str(), &target) == 0;
  return write_whole_through_rename(path, bytes, exists ? std::optional<mode_t>(own_file_mode(target)) : std::nullopt);
}

IoResult<void> replace_file(const std::filesystem::path& path, std::string_view bytes,
                            const std::filesystem::path& staging_folder) {
  if (holds_nul(path) || holds_nul(staging_folder)) return refuse_nul_path();
  if (path.empty()) return std::unexpected(IoError::from_errno(ENOENT));
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return last_error();
    return write_whole_through_rename(path, bytes, std::nullopt);
  }
  if (!S_ISREG(info.st_mode)) return std::unexpected(IoError::plain("not a regular file"));
  auto resolved = std::filesystem::path();
  {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return last_error();
    resolved = real.get();
  }
  const mode_t mode = info.st_mode & 07777;
  const bool same_owner = info.st_uid == ::geteuid() && info.st_gid == ::getegid();
  auto beside = TemporaryFile::write(resolved, bytes, mode, same_owner ? nullptr : &info);
  if (beside && !beside->owner_refused()) {
    auto renamed = beside->rename_over(resolved);
    if (renamed || !rename_cannot_work(renamed.error().code)) return renamed;
  } else if (!beside && !rename_cannot_work(beside.error().code)) {
    return std::unexpected(beside.error());
  }
  // The text is staged and synced before the file is touched, beside it or, where its folder
  // refuses new files, in the staging folder; it stays there until the in-place write is done.
  auto staged = beside ? std::move(beside) : TemporaryFile::write(staging_folder / resolved.filename(), bytes, 0600);
  if (!staged) return std::unexpected(staged.error());
  return write_in_place(resolved, bytes);
}

IoResult<void> copy_file_content(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (holds_nul(from) || holds_nul(to)) return refuse_nul_path();
  auto source = read_for_copy(from);
  if (!source) return std::unexpected(source.error());
  return write_whole_through_rename(to, source->content, source->mode);
}

IoResult<std::filesystem::path> copy_file_to_new(const std::filesystem::path& from,
                                                 const std::function<std::filesystem::path(unsigned)>& candidate,
                                                 unsigned attempts) {
  if (holds_nul(from)) return refuse_nul_path();
  auto source = read_for_copy(from);
  if (!source) return std::unexpected(source.error());
  auto temporary = TemporaryFile::write(candidate(0), source->content, source->mode);
  if (!temporary) return std::unexpected(temporary.error());
  for (unsigned attempt = 0; attempt < attempts; ++attempt) {
    const std::filesystem::path target = candidate(attempt);
    if (holds_nul(target)) return refuse_nul_path();
    auto named = temporary->rename_to_new(target);
    if (named) return target;
    if (named.error().code != EEXIST) return std::unexpected(named.error());
  }
  return std::unexpected(IoError::from_errno(EEXIST));
}

IoResult<void> remove_file(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  if (::unlink(path.c_str()) != 0) return last_error();
  return {};
}

IoResult<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (holds_nul(from) || holds_nul(to)) return refuse_nul_path();
  return rename_path(from, to);
}

IoResult<void> create_directory_tree(const std::filesystem::path& path) {
  if (holds_nul(path)) return refuse_nul_path();
  // mkdir with a mode of its own rather than the umask's: the umask can only take rights away.
  std::filesystem::path made;
  for (const auto& part : path) {
    made /= part;
    if (::mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) return last_error();
  }
  return {};
}

}  // namespace pelko::platform
