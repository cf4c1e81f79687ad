/*
 * Implements httplib's stream over one client socket, with a 64 KiB receive buffer of its own and
 * a time limit on every wait. wait_for_request opens each request. It skips the idle wait when
 * bytes are already buffered, then sets a head deadline. wait_for applies that deadline to every
 * poll until track_head, fed by read, sees the blank line that ends the headers. A wait that runs
 * out, a closed peer or a failed send marks the stream broken, so the server ends the connection.
 */
#include "devserver/connection_stream.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace pelko::devserver {
namespace {

using Clock = std::chrono::steady_clock;

// For families other than IPv4 and IPv6, ip becomes empty and port is left as it was.
void describe_address(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(socket_t socket, const ConnectionLimits& limits) : socket_(socket), limits_(limits) {
  // A client that stops taking a reply fails the send after the write timeout instead of holding it.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.write_timeout);
  // Splits the timeout for timeval: 2500 ms gives 2 seconds and 500 * 1000 = 500000 microseconds.
  const timeval send_timeout{static_cast<time_t>(seconds.count()),
                             static_cast<suseconds_t>((limits.write_timeout - seconds).count() * 1000)};
  ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
}

bool ConnectionStream::wait_for_request() {
  in_head_ = false;
  // Buffered bytes are the start of a pipelined request, so no idle wait is made. in_head_ is
  // cleared first so that the previous head's deadline does not cut the idle wait short.
  if (begin_ == end_ && !wait_for(POLLIN, limits_.idle_timeout)) return false;
  in_head_ = true;
  head_end_matched_ = 0;
  head_deadline_ = Clock::now() + limits_.head_deadline;
  return true;
}

bool ConnectionStream::wait_for(short events, std::chrono::milliseconds timeout) const {
  for (;;) {
    auto left = timeout;
    if (in_head_) {
      // Rounded up, so that less than a millisecond left still polls for 1 ms instead of counting
      // as expired.
      left = std::min(left, std::chrono::ceil<std::chrono::milliseconds>(head_deadline_ - Clock::now()));
      if (left.count() <= 0) return false;
    }
    pollfd watched{socket_, events, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    // An interrupted poll is retried, with the time left worked out again.
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

bool ConnectionStream::is_readable() const { return begin_ != end_ || wait_for(POLLIN, limits_.read_timeout); }

bool ConnectionStream::is_writable() const { return wait_for(POLLOUT, limits_.write_timeout); }

void ConnectionStream::track_head(std::span<const char> bytes) {
  static constexpr std::string_view blank_line = "\r\n\r\n";
  for (char byte : bytes) {
    if (byte == blank_line[head_end_matched_]) {
      if (++head_end_matched_ == blank_line.size()) {
        in_head_ = false;
        return;
      }
    } else {
      // A '\r' that breaks a match may start the next one. In "\r\n\r\r\n\r\n" the fourth byte
      // resets the count to 1, and the last three bytes complete it.
      head_end_matched_ = byte == '\r' ? 1 : 0;
    }
  }
}

ssize_t ConnectionStream::read(char* ptr, std::size_t size) {
  if (begin_ == end_) {
    if (!is_readable()) return broken(-1);
    ssize_t got;
    do {
      got = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return broken(got);
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
  }
  const std::size_t taken = std::min(size, end_ - begin_);
  std::memcpy(ptr, buffer_.data() + begin_, taken);
  begin_ += taken;
  if (in_head_) track_head({ptr, taken});
  return static_cast<ssize_t>(taken);
}

ssize_t ConnectionStream::write(const char* ptr, std::size_t size) {
  if (!is_writable()) return broken(-1);
  ssize_t sent;
  do {
    sent = ::send(socket_, ptr, size, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  // A single send, which may take only part of the bytes. MSG_NOSIGNAL makes a closed peer give an
  // error instead of SIGPIPE.
  return sent < 0 ? broken(sent) : sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describe_address(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describe_address(address, ip, port);
}

}  // namespace pelko::devserver
