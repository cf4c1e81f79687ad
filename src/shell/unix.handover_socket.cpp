/*
 * Implements the single-instance hand-over over a Unix stream socket, next to a lock file taken
 * with flock. The holder of InstanceLock binds the socket through listen. A later launch calls
 * send_handover, which connects, checks that the listener runs as the same user, writes the
 * encoded text and waits for a one-byte confirmation. serve_one accepts one peer, checks its user,
 * reads a header and then the payload, calls handle and only then writes handled_ack, so the
 * sender returns after the text was handled.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "shell/handover_socket.hpp"

namespace pelko::shell {

namespace {

std::string system_error(std::string_view action) { return std::string(action) + ": " + std::strerror(errno); }

std::expected<sockaddr_un, std::string> socket_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating NUL must fit in sun_path. With the usual 108 bytes, a
  // 107-character path fits and a 108-character one is refused.
  if (path.empty() || path.size() + 1 > sizeof(address.sun_path)) {
    return std::unexpected("the socket path " + path + " is too long for a Unix socket");
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Waits until the descriptor is ready for `events` or the time runs out.
bool wait_for(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd entry{fd, events, 0};
  for (;;) {
    // EINTR restarts the poll with the full timeout, so the total wait can run longer than
    // `timeout`.
    const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    // 0 means the time ran out; 1 means the descriptor is ready.
    if (ready >= 0) return ready == 1;
    if (errno != EINTR) return false;
  }
}

std::expected<void, std::string> read_exact(int fd, std::span<std::uint8_t> out, std::chrono::milliseconds timeout) {
  std::size_t done = 0;
  while (done < out.size()) {
    // Each chunk gets the whole timeout again, so the timeout limits silence between chunks, not
    // the whole message.
    if (!wait_for(fd, POLLIN, timeout)) return std::unexpected(std::string("the peer sent nothing in time"));
    const auto got = ::recv(fd, out.data() + done, out.size() - done, 0);
    if (got == 0) return std::unexpected(std::string("the peer closed the connection early"));
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::unexpected(system_error("reading the hand-over"));
    }
    done += static_cast<std::size_t>(got);
  }
  return {};
}

// Fails with the system's error number.
std::expected<void, int> write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns writing to a closed peer into an EPIPE error instead of a SIGPIPE that
    // would end the process.
    const auto sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    done += static_cast<std::size_t>(sent);
  }
  return {};
}

// Any other byte in the confirmation counts as a refusal on the sending side.
constexpr std::uint8_t handled_ack = 1;

}  // namespace

InstanceFiles instance_files(std::string_view private_folder) {
  const std::string folder(private_folder);
  return InstanceFiles{folder + "/instance.lock", folder + "/instance.sock"};
}

std::expected<std::optional<InstanceLock>, std::string> InstanceLock::try_take(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file) return std::unexpected(system_error("opening the instance lock " + path));
  // The lock lasts as long as this descriptor is open, so it is released when the InstanceLock
  // goes away or the process ends in any way.
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another process holds the lock. That is the normal second-launch case, not
    // an error.
    if (errno == EWOULDBLOCK) return std::nullopt;
    if (errno != EINTR) return std::unexpected(system_error("taking the instance lock " + path));
  }
  return InstanceLock(std::move(file));
}

bool peer_runs_as(int fd, unsigned uid) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // A failed query counts as a different user, so a peer is never trusted by default.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof credentials && credentials.uid == uid;
}

std::expected<HandoverResult, std::string> send_handover(const std::string& socket_path, std::string_view text,
                                                        std::chrono::milliseconds ack_timeout) {
  const auto address = socket_address(socket_path);
  if (!address) return std::unexpected(address.error());
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return std::unexpected(system_error("creating the hand-over socket"));
  // A listener that accepts nobody (its queue full) makes connect wait up to this long.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ack_timeout);
  const timeval connect_timeout{static_cast<time_t>(seconds.count()),
                                static_cast<suseconds_t>(std::chrono::microseconds(ack_timeout - seconds).count())};
  (void)::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &connect_timeout, sizeof connect_timeout);
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    // ENOENT means there is no socket file. ECONNREFUSED means a file with nobody listening, as
    // left by an instance that ended.
    if (errno == ECONNREFUSED || errno == ENOENT) return HandoverResult::nobody_listening;
    if (errno == EAGAIN) return std::unexpected(std::string("the running instance accepts no hand-over"));
    return std::unexpected(system_error("connecting to the running instance"));
  }
  // Someone else's listener must not receive our arguments.
  if (!peer_runs_as(socket.get(), ::getuid())) return HandoverResult::foreign_listener;
  // The size is checked only after connecting, so the listener sees that connection close without
  // a message.
  if (text.size() > max_handover_bytes) return std::unexpected(std::string("the arguments are too long to hand over"));
  if (auto sent = write_all(socket.get(), encode_handover(text)); !sent) {
    // The listener closed while the text was being sent, which is treated like no listener at all.
    if (sent.error() == EPIPE || sent.error() == ECONNRESET) return HandoverResult::nobody_listening;
    return std::unexpected(std::string("sending the hand-over: ") + std::strerror(sent.error()));
  }
  for (;;) {
    // An interrupted or empty read loops back here, and each wait gets the full ack_timeout again.
    if (!wait_for(socket.get(), POLLIN, ack_timeout)) {
      return std::unexpected(std::string("the running instance did not confirm the hand-over in time"));
    }
    std::uint8_t ack = 0;
    const auto got = ::recv(socket.get(), &ack, 1, 0);
    if (got == 1) {
      if (ack != handled_ack) return std::unexpected(std::string("the running instance refused the hand-over"));
      return HandoverResult::handed_over;
    }
    // Closed unconfirmed: the instance ended before it handled the hand-over.
    if (got == 0 || errno == ECONNRESET) return HandoverResult::nobody_listening;
    if (errno != EINTR && errno != EAGAIN) return std::unexpected(system_error("reading the confirmation"));
  }
}

std::expected<HandoverListener, std::string> HandoverListener::listen(const std::string& socket_path) {
  const auto address = socket_address(socket_path);
  if (!address) return std::unexpected(address.error());
  // Non-blocking, so accept4 on it returns EAGAIN instead of waiting when nobody is queued.
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return std::unexpected(system_error("creating the hand-over socket"));
  // bind fails on an existing path, so a leftover file is removed first. Without the instance lock
  // held, this could take the name of a live instance.
  if (::unlink(socket_path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(system_error("removing the old hand-over socket " + socket_path));
  }
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return std::unexpected(system_error("binding the hand-over socket " + socket_path));
  }
  // Built before listen() so that a failed listen destroys the listener, which removes the socket
  // file just bound.
  HandoverListener listener(std::move(socket), socket_path);
  if (::listen(listener.fd(), 8) != 0) return std::unexpected(system_error("listening on the hand-over socket"));
  return listener;
}

// Emptying other.path_ keeps the moved-from destructor from unlinking the socket the new object
// still uses.
HandoverListener::HandoverListener(HandoverListener&& other) noexcept
    : socket_(std::move(other.socket_)), path_(std::exchange(other.path_, {})) {}

HandoverListener::~HandoverListener() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::expected<void, std::string> HandoverListener::serve_one(const std::function<void(Handover)>& handle,
                                                             std::chrono::milliseconds read_timeout) const {
  // No SOCK_NONBLOCK is passed, so the peer socket blocks; reads are bounded by the poll in
  // read_exact.
  UniqueFd peer(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!peer) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
    return std::unexpected(system_error("accepting a hand-over"));
  }
  // The peer is closed without any reply, and the error goes to the caller.
  if (!peer_runs_as(peer.get(), ::getuid())) return std::unexpected(std::string("hand-over from another user refused"));
  std::array<std::uint8_t, handover_header_bytes> header{};
  if (auto read = read_exact(peer.get(), header, read_timeout); !read) return std::unexpected(read.error());
  const auto payload_length = decode_handover_header(header);
  // A bad header ends the connection unhandled, so the sender sees it closed and gets
  // nobody_listening.
  if (!payload_length) return std::unexpected(payload_length.error());
  std::vector<std::uint8_t> payload(*payload_length);
  if (auto read = read_exact(peer.get(), payload, read_timeout); !read) return std::unexpected(read.error());
  // handle runs before the confirmation, so the sender keeps waiting while the text is handled.
  handle(parse_handover_text(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size())));
  const std::uint8_t ack = handled_ack;
  // If the confirmation cannot be sent, handle has already run.
  if (auto sent = write_all(peer.get(), std::span(&ack, 1)); !sent) {
    return std::unexpected(std::string("confirming the hand-over: ") + std::strerror(sent.error()));
  }
  return {};
}

}  // namespace pelko::shell
