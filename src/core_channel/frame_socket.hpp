#pragma once
// Frames over a Unix sequenced-packet socket: one message a frame, a body too large for one
// message in a sealed memory file passed beside it.

#include <expected>
#include <string>
#include <variant>

#include "core_channel/frame.hpp"
#include "platform/unique_fd.hpp"

namespace pelko::core_channel {

// The other end closed the socket.
struct Closed {};
using Received = std::variant<Frame, FrameFault, Closed>;

class FrameSocket {
 public:
  explicit FrameSocket(platform::UniqueFd socket) : socket_(std::move(socket)) {}

  // Sends the frame; a body too large to go inline is sealed in a memory file first (unless the
  // frame already holds one). Any thread: each frame is one message.
  std::expected<void, std::string> send(Frame frame) const;

  // Waits for the next frame. A message that does not read as a frame is a fault, and the
  // socket stays usable; only the other end's close or a failing socket ends it.
  Received receive() const;

  int fd() const { return socket_.get(); }

 private:
  platform::UniqueFd socket_;
};

// A connected pair, close-on-exec.
std::expected<std::pair<platform::UniqueFd, platform::UniqueFd>, std::string> make_socket_pair();

}  // namespace pelko::core_channel
