#pragma once
// One client connection as the HTTP library reads and writes it, with the
// time limits that keep a slow or silent client from holding it for long.

#include <array>
#include <chrono>
#include <cstddef>
#include <span>

#include <httplib.h>

namespace pelko::devserver {

struct ConnectionLimits {
  std::chrono::milliseconds idle_timeout{5000};   // waiting for the next request
  std::chrono::milliseconds head_deadline{5000};  // a request's line and headers, from its first byte
  std::chrono::milliseconds read_timeout{5000};   // each wait for more of a body
  std::chrono::milliseconds write_timeout{5000};  // each wait for the client to take more of a reply
  std::size_t requests_per_connection = 5;
  std::size_t max_connections = 512;
};

class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(socket_t socket, const ConnectionLimits& limits);

  // Waits up to the idle timeout for the next request; when one begins, its
  // head must be whole before the head deadline. False when none came.
  bool wait_for_request();

  // Whether a wait ran out or the client went, which ends the connection
  // whatever the library makes of it.
  bool broken() const { return broken_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  // Polls for `events` up to `timeout`, and while a head is read not past its deadline.
  bool wait_for(short events, std::chrono::milliseconds timeout) const;
  // Marks the connection broken and gives `result` back.
  ssize_t broken(ssize_t result) {
    broken_ = true;
    return result;
  }
  // Follows the bytes handed out until the blank line that ends a head.
  void track_head(std::span<const char> bytes);

  socket_t socket_;
  const ConnectionLimits& limits_;
  std::array<char, 65536> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool in_head_ = false;
  bool broken_ = false;
  std::size_t head_end_matched_ = 0;  // bytes of "\r\n\r\n" seen in a row
  std::chrono::steady_clock::time_point head_deadline_;
};

}  // namespace pelko::devserver
