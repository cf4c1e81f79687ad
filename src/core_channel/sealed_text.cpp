/*
 * Passes text between processes in sealed Linux memory files. seal_text writes the text plus a NUL
 * into a new memfd and seals it. The receiver either maps the file with map_sealed_text or only
 * checks it with check_sealed_text before passing the descriptor on. Both receiving paths first
 * run sealed_size, which refuses a file lacking the shrink, grow and write seals, an empty file,
 * or one whose text is over the limit; then each confirms that the last byte is NUL. MappedText
 * owns the read-only mapping and unmaps it when destroyed.
 */
#include "core_channel/sealed_text.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace pelko::core_channel {
namespace {

// With these three seals set, neither the file's length nor its bytes can change under a reader
// that has mapped it.
constexpr int required_seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

std::string system_error(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

// The file's size with its NUL, once it is known to be a sealed memory file within the limit.
std::expected<std::size_t, std::string> sealed_size(int fd, std::size_t limit) {
  const int seals = ::fcntl(fd, F_GET_SEALS);
  if (seals < 0 || (seals & required_seals) != required_seals) {
    return std::unexpected(std::string("the text did not come in a sealed memory file"));
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::unexpected(system_error("read the text's size"));
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size == 0) return std::unexpected(std::string("the text's file is empty"));
  // The limit counts text bytes only, not the NUL; size is at least 1 here, so size - 1 cannot
  // wrap. The message shows the limit in whole MiB: a limit of 64 << 20 reads "64 MB".
  if (size - 1 > limit) {
    return std::unexpected("the text is larger than " + std::to_string(limit >> 20) + " MB");
  }
  return size;
}

}  // namespace

std::expected<platform::UniqueFd, std::string> seal_text(std::string_view text) {
  platform::UniqueFd file(::memfd_create("pelko-text", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!file) return std::unexpected(system_error("make a memory file"));
  const std::size_t size = text.size() + 1;
  if (::ftruncate(file.get(), static_cast<off_t>(size)) != 0) return std::unexpected(system_error("size a memory file"));
  // Written through a mapping, which is gone before the write seal can be set.
  void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
  if (map == MAP_FAILED) return std::unexpected(system_error("map a memory file"));
  std::memcpy(map, text.data(), text.size());
  static_cast<char*>(map)[text.size()] = '\0';
  ::munmap(map, size);
  // F_SEAL_SEAL stops anyone holding the descriptor from changing the seals afterwards.
  if (::fcntl(file.get(), F_ADD_SEALS, required_seals | F_SEAL_SEAL) != 0) {
    return std::unexpected(system_error("seal a memory file"));
  }
  return file;
}

// The source is left with a null pointer, so its destructor does not unmap.
MappedText::MappedText(MappedText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedText::~MappedText() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
}

std::expected<MappedText, std::string> map_sealed_text(int fd, std::size_t limit) {
  auto size = sealed_size(fd, limit);
  if (!size) return std::unexpected(std::move(size.error()));
  void* map = ::mmap(nullptr, *size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return std::unexpected(system_error("map the text"));
  // Wrapped before the NUL check, so a refused file is still unmapped when mapped goes out of
  // scope.
  MappedText mapped(static_cast<const char*>(map), *size);
  if (mapped.data_[*size - 1] != '\0') return std::unexpected(std::string("the text's file does not end in a NUL"));
  return mapped;
}

std::expected<void, std::string> check_sealed_text(int fd, std::size_t limit) {
  auto size = sealed_size(fd, limit);
  if (!size) return std::unexpected(std::move(size.error()));
  char last = 1;
  if (::pread(fd, &last, 1, static_cast<off_t>(*size - 1)) != 1 || last != '\0') {
    return std::unexpected(std::string("the text's file does not end in a NUL"));
  }
  return {};
}

}  // namespace pelko::core_channel
