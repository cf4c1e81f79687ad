#pragma once
// Whole-file operations. Every call of the core into the file system passes here.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os_error.hpp"

namespace pelko::platform {

template <class T>
using IoResult = std::expected<T, IoError>;

// Whether the path's metadata can be read (links followed). Every operation
// here refuses a path holding a NUL byte (nul_in_path.hpp); none exists.
bool path_exists(const std::filesystem::path& path);

// Reads the whole file as bytes. Anything but a regular file (or a link to
// one) is refused without blocking: a FIFO or a device never holds the caller.
IoResult<std::string> read_file(const std::filesystem::path& path);

// Reads the whole file and requires it to be UTF-8.
IoResult<std::string> read_text_file(const std::filesystem::path& path);

// Fails as read_text_file does when the bytes are not UTF-8.
IoResult<void> check_utf8(std::string_view bytes);

// Writes a sibling temporary file, flushes it to disk and renames it over the
// path, so readers see either the old or the new content, never a part. The
// file keeps its mode less any write right of group or others; a new one is 0644.
// Temporary files are made owner-only and exclusively, never through a link.
IoResult<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Replaces the content of the regular file that `path` names, links followed
// to their target, so that a failure leaves the previous bytes: a temporary
// file beside the target, given its mode and owner while open, is written,
// synced and renamed over it. Where a rename cannot replace the target (a
// mount point, a folder that refuses new files, an owner that cannot be given) the bytes are
// written into the file itself, but only once they were staged and synced
// beside it or in `staging_folder` and room was reserved, so that a full disk
// is found before anything is cut. A missing file is created.
IoResult<void> replace_file(const std::filesystem::path& path, std::string_view bytes,
                            const std::filesystem::path& staging_folder);

// Copies the content and permission bits of `from` (less any write right of
// group or others) to `to` through a temporary file and a rename: a link at
// `to` is replaced, never written through, and a failed copy leaves `to` as it was.
IoResult<void> copy_file_content(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies `from` as copy_file_content does, but never over an existing entry: the copy takes
// the first of `candidate(0)`, `candidate(1)`, ... below `attempts` (names in one folder)
// that no entry holds and returns it. Every name taken: "File exists".
IoResult<std::filesystem::path> copy_file_to_new(const std::filesystem::path& from,
                                                 const std::function<std::filesystem::path(unsigned)>& candidate,
                                                 unsigned attempts);

IoResult<void> remove_file(const std::filesystem::path& path);
IoResult<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates the folder and its missing parents with mode 0755, whatever the umask;
// an existing entry of that name is left alone.
IoResult<void> create_directory_tree(const std::filesystem::path& path);

}  // namespace pelko::platform
