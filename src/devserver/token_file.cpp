/*
 * Reads a token file through one descriptor. The file must be a regular file without group or
 * others read permission and hold at most most_bytes bytes, and trailing line ends are dropped
 * from the returned text.
 */
#include "devserver/token_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_descriptor.hpp"

namespace pelko::devserver {
namespace {

// More than any token; a longer file is no token file.
constexpr std::size_t most_bytes = 4096;

}  // namespace

std::expected<std::string, std::string> read_token_file(const std::filesystem::path& file) {
  const std::string named = "--token-file " + file.string();
  // The checks and the read go through one descriptor, so they concern the same file.
  const platform::FileDescriptor opened(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!opened.valid()) return std::unexpected("cannot read " + named + ": " + std::strerror(errno));
  struct stat info;
  if (::fstat(opened.get(), &info) != 0) return std::unexpected("cannot read " + named + ": " + std::strerror(errno));
  // O_NONBLOCK lets the open of a FIFO return at once, so such a file reaches this test and is
  // refused instead of blocking the open.
  if (!S_ISREG(info.st_mode)) return std::unexpected(named + " is not a regular file");
  if ((info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    return std::unexpected(named + " may be read by group or others; make it readable by its owner only (chmod 600)");
  }
  // The buffer asks for one byte more than most_bytes, so a file of 4097 bytes or more fills it
  // and is told apart from a file of exactly 4096.
  std::string text(most_bytes + 1, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got = ::read(opened.get(), text.data() + filled, text.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected("cannot read " + named + ": " + std::strerror(errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > most_bytes) return std::unexpected(named + " holds more than a token");
  text.resize(filled);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace pelko::devserver
