#pragma once
// The messages between the desktop program and its core. Each call carries an id that its reply
// repeats, so that a slow command (a DNS flush, a large load) never holds up the others.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/unique_fd.hpp"

namespace pelko::core_channel {

enum class FrameKind : std::uint8_t {
  call = 1,     // desktop to core: `name`, the arguments' JSON text in the body
  value = 2,    // core to desktop: the reply value's JSON text
  error = 3,    // core to desktop: the error value's JSON text
  ready = 4,    // core to desktop, first: the core holds the store and takes calls
  refused = 5,  // core to desktop, first and last: why the core cannot serve (plain text)
};

struct Frame {
  FrameKind kind = FrameKind::call;
  std::uint64_t id = 0;
  std::string name;
  std::string body;
  // Instead of `body` when it is too large for a message: a sealed memory file (sealed_text.hpp).
  platform::UniqueFd body_file;
};

// One message on the socket, header included.
inline constexpr std::size_t max_message_bytes = 64 * 1024;
inline constexpr std::size_t max_name_bytes = 256;

// A message that does not read as a frame, and the id of the call it was, when that could be read.
struct FrameFault {
  std::uint64_t id = 0;
  std::string message;
};

// The message of a frame whose body is inline, or none when name and body do not fit.
std::expected<std::string, std::string> encode_frame(const Frame& frame);
// The message of a frame whose body travels in a file beside it.
std::expected<std::string, std::string> encode_frame_with_file(const Frame& frame);
// Whether a body of this size is sent inline with the name.
bool fits_inline(std::string_view name, std::size_t body_size);

// Reads a received message; `file` is the descriptor that came with it, if any.
std::expected<Frame, FrameFault> decode_frame(std::string_view message, platform::UniqueFd file);

}  // namespace pelko::core_channel
