#pragma once
// The Unix socket over which a later launch hands over to the running instance of the same user.

#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/handover.hpp"

namespace pelko::shell {

// Owns one file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class HandoverResult {
  handed_over,
  nobody_listening,  // no listener under the name, or it went away before confirming
  foreign_listener,  // the name is held by a process of another user, which is told nothing
};

// Later launch: sends the text to the listener and waits until it has been handled. Waiting
// longer than `ack_timeout` (to be accepted, or for the confirmation) is an error.
std::expected<HandoverResult, std::string> send_handover(std::string_view socket_name, std::string_view text,
                                                        std::chrono::milliseconds ack_timeout);

struct ListenError {
  bool name_taken = false;  // another process holds the name: a running or starting instance
  std::string message;
};

// First instance: listens under the name (Linux abstract namespace, so no file is left behind).
class HandoverListener {
 public:
  // Fails when the name is taken or the socket cannot be made.
  static std::expected<HandoverListener, ListenError> listen(std::string_view socket_name);

  int fd() const { return socket_.get(); }

  // Accepts one waiting peer, checks that it runs as this user, reads its message, calls `handle`
  // and then confirms to the peer. Peers of other users and malformed messages are dropped.
  std::expected<void, std::string> serve_one(const std::function<void(Handover)>& handle,
                                             std::chrono::milliseconds read_timeout) const;

 private:
  explicit HandoverListener(UniqueFd socket) : socket_(std::move(socket)) {}
  UniqueFd socket_;
};

// Whether the process on the other end of a connected Unix socket runs under `uid`.
bool peer_runs_as(int fd, unsigned uid);

}  // namespace pelko::shell
