#pragma once
// Whole-file operations. Every call of the core into the file system passes here.

#include <expected>
#include <filesystem>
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

// Creates the file or truncates it and writes the bytes; the file keeps its
// inode, owner, permissions and links.
IoResult<void> write_file_in_place(const std::filesystem::path& path, std::string_view bytes);

// Writes a sibling temporary file, flushes it to disk and renames it over the
// path, so readers see either the old or the new content, never a part.
IoResult<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Copies the content and permission bits of `from` over `to` in place.
IoResult<void> copy_file_content(const std::filesystem::path& from, const std::filesystem::path& to);

IoResult<void> remove_file(const std::filesystem::path& path);
IoResult<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates the folder and its missing parents; an existing entry of that name is left alone.
IoResult<void> create_directory_tree(const std::filesystem::path& path);

}  // namespace pelko::platform
