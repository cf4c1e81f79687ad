#pragma once
// Large texts cross between the desktop program and its core in memory files sealed before they
// are sent: the receiver maps a file that can no longer change, grow or shrink under it, and a
// reply of 100+ MB reaches the page's process without being copied through a socket.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "platform/unique_fd.hpp"

namespace pelko::core_channel {

// A sealed memory file holding `text` and a terminating NUL (which the page's decoder needs).
std::expected<platform::UniqueFd, std::string> seal_text(std::string_view text);

// The text of a received sealed file, mapped read-only while this lives.
class MappedText {
 public:
  MappedText(MappedText&& other) noexcept;
  MappedText& operator=(MappedText&&) = delete;
  ~MappedText();
  // Without the terminating NUL.
  std::string_view text() const { return {data_, size_ - 1}; }

 private:
  friend std::expected<MappedText, std::string> map_sealed_text(int fd, std::size_t limit);
  MappedText(const char* data, std::size_t size) : data_(data), size_(size) {}
  const char* data_;
  std::size_t size_;  // with the NUL
};

// Maps a received file after checking that it is a sealed memory file whose text, of at most
// `limit` bytes, ends in a NUL; anything else (a pipe, a disk file, an unsealed file) is refused.
std::expected<MappedText, std::string> map_sealed_text(int fd, std::size_t limit);

// Checks a received file as map_sealed_text does, without mapping it (to pass it on).
std::expected<void, std::string> check_sealed_text(int fd, std::size_t limit);

}  // namespace pelko::core_channel
