/*
 * Makes an ExtensionFolder that holds a private copy of a module file. read_trusted_module opens
 * the file once, checks on that descriptor that it is a regular file, owned by uid or root and not
 * writable by group or others, and reads it whole. with_copy_of then makes a new instance folder
 * and writes the bytes to a new file with the same base name.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "shell/extension_folder.hpp"
#include "shell/unique_fd.hpp"

namespace pelko::shell {

namespace {

std::string failed(std::string_view action, const std::string& path) {
  return std::string(action) + " " + path + ": " + std::strerror(errno);
}

std::expected<std::vector<char>, std::string> read_trusted_module(const std::string& path, unsigned uid) {
  // O_NOFOLLOW refuses a link as the last path part. O_NONBLOCK keeps the open from hanging on a
  // FIFO, which the regular-file check then refuses.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) return std::unexpected(failed("cannot open", path));
  // Checked on the open file, so what is copied is what was checked.
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(failed("cannot inspect", path));
  if (!S_ISREG(info.st_mode)) return std::unexpected(path + " is not a regular file");
  if (info.st_uid != uid && info.st_uid != 0) return std::unexpected(path + " belongs to another user");
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return std::unexpected(path + " may be changed by other users");
  // The buffer is sized from fstat, so bytes added after the check are not read, and a shorter
  // file is reported as an error.
  std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::unexpected(got < 0 ? failed("cannot read", path) : path + " shrank while it was read");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::expected<void, std::string> write_new(const std::string& path, const std::vector<char>& bytes) {
  // O_EXCL fails when the name already exists. Mode 0500 applies to the new file, while this
  // descriptor can still write because it was opened for writing.
  const UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0500));
  if (!file) return std::unexpected(failed("cannot create", path));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto wrote = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return std::unexpected(failed("cannot write", path));
    done += static_cast<std::size_t>(wrote);
  }
  return {};
}

}  // namespace

std::expected<ExtensionFolder, std::string> ExtensionFolder::with_copy_of(const std::string& module_path, unsigned uid,
                                                                          const std::string& temporary_parent) {
  const auto bytes = read_trusted_module(module_path, uid);
  if (!bytes) return std::unexpected(bytes.error());
  auto made = InstanceFolder::make(temporary_parent, extension_folder_prefix);
  if (!made) return std::unexpected(made.error());
  // From here the folder owns the directory, so every error return below removes the folder
  // together with a partial copy.
  ExtensionFolder folder(std::move(*made));
  const auto copy = folder.path() + "/" + std::filesystem::path(module_path).filename().string();
  if (auto written = write_new(copy, *bytes); !written) return std::unexpected(written.error());
  return folder;
}

}  // namespace pelko::shell
