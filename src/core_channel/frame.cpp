/*
 * Encodes and decodes the byte form of a frame. A frame is a 16-byte Header copied as raw memory,
 * then the command name, then the inline body unless a flag says the body travels in a passed
 * file. decode_frame checks every header field against the message and the file that came with it
 * before building a Frame.
 */
#include "core_channel/frame.hpp"

#include <cstring>

namespace pelko::core_channel {
namespace {

// kind, flags, name size, body size, id: host order, since both ends are on one machine.
struct Header {
  std::uint8_t kind;
  std::uint8_t flags;
  std::uint16_t name_size;
  std::uint32_t body_size;
  std::uint64_t id;
};
// The fields take 1+1+2+4+8 bytes with no padding, and the raw memcpy of the header depends on
// this exact size.
static_assert(sizeof(Header) == 16);

constexpr std::uint8_t body_in_file = 1;

// Matches the values of FrameKind, call through refused.
bool known_kind(std::uint8_t kind) { return kind >= 1 && kind <= 5; }

std::expected<std::string, std::string> encode(const Frame& frame, bool with_file) {
  if (frame.name.size() > max_name_bytes) return std::unexpected(std::string("the command name is too long"));
  // With a file, the header's body size is 0 and only the name is sent, as decode_frame requires.
  const std::size_t body_size = with_file ? 0 : frame.body.size();
  if (!with_file && !fits_inline(frame.name, body_size)) {
    return std::unexpected(std::string("the frame is too large for one message"));
  }
  const Header header{static_cast<std::uint8_t>(frame.kind), with_file ? body_in_file : std::uint8_t{0},
                      static_cast<std::uint16_t>(frame.name.size()), static_cast<std::uint32_t>(body_size), frame.id};
  std::string message(sizeof header, '\0');
  // Example: the name "load" and a 100-byte body give 16 + 4 + 100 = 120 bytes.
  std::memcpy(message.data(), &header, sizeof header);
  message += frame.name;
  if (!with_file) message += frame.body;
  return message;
}

}  // namespace

bool fits_inline(std::string_view name, std::size_t body_size) {
  // With an empty name, an inline body can be up to 65536 - 16 = 65520 bytes.
  return sizeof(Header) + name.size() + body_size <= max_message_bytes;
}

std::expected<std::string, std::string> encode_frame(const Frame& frame) { return encode(frame, false); }

std::expected<std::string, std::string> encode_frame_with_file(const Frame& frame) { return encode(frame, true); }

std::expected<Frame, FrameFault> decode_frame(std::string_view message, platform::UniqueFd file) {
  Header header{};
  // Without a header there is no id to return, so the fault carries 0.
  if (message.size() < sizeof header) return std::unexpected(FrameFault{0, "the frame is shorter than its header"});
  std::memcpy(&header, message.data(), sizeof header);
  const auto fault = [&](std::string text) { return std::unexpected(FrameFault{header.id, std::move(text)}); };
  if (!known_kind(header.kind)) return fault("the frame's kind is unknown");
  if (header.name_size > max_name_bytes) return fault("the frame's command name is too long");
  // The length must match exactly, so the message is rejected if it has extra or missing bytes.
  // The body taken below is therefore exactly body_size bytes.
  if (message.size() != sizeof header + header.name_size + header.body_size) {
    return fault("the frame's length does not match its header");
  }
  const bool in_file = (header.flags & body_in_file) != 0;
  if ((header.flags & ~body_in_file) != 0) return fault("the frame's flags are unknown");
  // A frame is refused whenever its flag and the passed descriptor disagree, in either direction.
  if (in_file != static_cast<bool>(file)) {
    return fault(in_file ? "the frame's body file is missing" : "the frame came with a file it does not name");
  }
  if (in_file && header.body_size != 0) return fault("the frame has a body both inline and in a file");
  Frame frame;
  frame.kind = static_cast<FrameKind>(header.kind);
  frame.id = header.id;
  frame.name.assign(message.substr(sizeof header, header.name_size));
  frame.body.assign(message.substr(sizeof header + header.name_size));
  frame.body_file = std::move(file);
  return frame;
}

}  // namespace pelko::core_channel
