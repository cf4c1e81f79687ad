#pragma once
// What the file system says about one path, and the folder listing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace pelko::platform {

enum class FileKind { Regular, Directory, SymbolicLink, Other };

struct FileStatus {
  FileKind kind = FileKind::Other;
  std::uint64_t size = 0;
  std::int64_t modified_unix_seconds = 0;
  std::int64_t modified_nanoseconds = 0;  // within that second
  // Which file it is: two paths with equal pairs name one file.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// The status of the path itself; a symbolic link is reported as one.
IoResult<FileStatus> link_status(const std::filesystem::path& path);

// The status of what the path leads to, links followed.
IoResult<FileStatus> file_status(const std::filesystem::path& path);

// The absolute path with every link, "." and ".." resolved; the path must exist.
IoResult<std::filesystem::path> real_path(const std::filesystem::path& path);

// The names in the folder in the order the file system gives them, without "." and "..".
IoResult<std::vector<std::string>> list_directory(const std::filesystem::path& folder);

// Reads the whole file only when the path itself names a regular file: a link
// is refused (ELOOP) and so is anything else that is not a plain file, checked
// on the opened file so that no swap between check and read can slip through.
IoResult<std::string> read_regular_file(const std::filesystem::path& path);

}  // namespace pelko::platform
