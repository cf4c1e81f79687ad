/*
 * Sends and receives frames as single messages on a SOCK_SEQPACKET socket, with a body file passed
 * as an SCM_RIGHTS descriptor. send seals an oversized body into a memory file, encodes the frame
 * and sends it. receive reads one message with room for up to four descriptors and reports
 * truncation or extra descriptors as a FrameFault. It returns Closed at the end of the stream and
 * otherwise decodes through decode_frame.
 */
#include "core_channel/frame_socket.hpp"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core_channel/sealed_text.hpp"

namespace pelko::core_channel {
namespace {

std::string system_error(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

std::expected<void, std::string> send_message(int socket, const std::string& message, int file) {
  iovec part{const_cast<char*>(message.data()), message.size()};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  // The kernel gives the receiver its own copy of the descriptor; the sender's copy stays owned by
  // the frame.
  if (file >= 0) {
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &file, sizeof file);
  }
  for (;;) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE; an interrupted
    // call is retried.
    if (::sendmsg(socket, &header, MSG_NOSIGNAL) >= 0) return {};
    if (errno != EINTR) return std::unexpected(system_error("send a frame"));
  }
}

// Every descriptor that came with a message; more than one is a fault the caller reports.
std::vector<platform::UniqueFd> received_files(msghdr& header) {
  std::vector<platform::UniqueFd> files;
  for (cmsghdr* part = CMSG_FIRSTHDR(&header); part != nullptr; part = CMSG_NXTHDR(&header, part)) {
    if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS) continue;
    // The payload after the control header is a run of ints. Each one is wrapped at once, so any
    // the caller does not keep are closed.
    const std::size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(part) + i * sizeof(int), sizeof fd);
      files.emplace_back(fd);
    }
  }
  return files;
}

}  // namespace

std::expected<void, std::string> FrameSocket::send(Frame frame) const {
  if (!frame.body_file && !fits_inline(frame.name, frame.body.size())) {
    auto file = seal_text(frame.body);
    if (!file) return std::unexpected(std::move(file.error()));
    frame.body_file = std::move(*file);
    // Swapping with an empty string frees the body's memory, not just its length.
    std::string().swap(frame.body);
  }
  auto message = frame.body_file ? encode_frame_with_file(frame) : encode_frame(frame);
  if (!message) return std::unexpected(std::move(message.error()));
  return send_message(socket_.get(), *message, frame.body_file ? frame.body_file.get() : -1);
}

Received FrameSocket::receive() const {
  std::string message(max_message_bytes, '\0');
  iovec part{message.data(), message.size()};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  // There is room for four descriptors, so a message with a few extra is read and refused by
  // count.
  alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))] = {};
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t got = -1;
  // A peer that closed with our frames unread is reported before the frames it sent last: those
  // are still read.
  do {
    got = ::recvmsg(socket_.get(), &header, MSG_CMSG_CLOEXEC);
  } while (got < 0 && (errno == EINTR || errno == ECONNRESET));
  // A zero-length read with no descriptors is the peer's orderly close.
  if (got == 0 && header.msg_controllen == 0) return Closed{};
  if (got < 0) return Closed{};
  auto files = received_files(header);
  if ((header.msg_flags & MSG_TRUNC) != 0) {
    // The header is still there: the reply can name the call.
    message.resize(static_cast<std::size_t>(got));
    // An over-long message is cut to the 64 KiB buffer. Only its first 16 bytes are decoded, and
    // the header's id is taken whether that decoding succeeds or fails.
    auto head = decode_frame(message.substr(0, std::min<std::size_t>(message.size(), 16)), {});
    return FrameFault{head ? head->id : head.error().id, "the frame is larger than 64 KiB"};
  }
  // Any descriptors in `files` are closed when it is destroyed, so a refused message leaves none
  // open.
  if ((header.msg_flags & MSG_CTRUNC) != 0 || files.size() > 1) return FrameFault{0, "the frame came with too many files"};
  message.resize(static_cast<std::size_t>(got));
  auto frame = decode_frame(message, files.empty() ? platform::UniqueFd() : std::move(files.front()));
  if (!frame) return std::move(frame.error());
  return std::move(*frame);
}

std::expected<std::pair<platform::UniqueFd, platform::UniqueFd>, std::string> make_socket_pair() {
  int ends[2];
  // SEQPACKET keeps each send as one message with its boundaries, which the one-frame-per-message
  // framing relies on.
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    return std::unexpected(system_error("make a socket pair"));
  }
  return std::pair{platform::UniqueFd(ends[0]), platform::UniqueFd(ends[1])};
}

}  // namespace pelko::core_channel
