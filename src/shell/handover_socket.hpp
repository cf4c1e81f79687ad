#pragma once
// The Unix socket over which a later launch hands over to the running instance of the same user.

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/handover.hpp"
#include "shell/unique_fd.hpp"

namespace pelko::shell {

enum class HandoverResult {
  handed_over,
  nobody_listening,  // no listener under the name, or it went away before confirming
  foreign_listener,  // the name is held by a process of another user, which is told nothing
};

// The files of the single-instance guard inside the user's private folder.
struct InstanceFiles {
  std::string lock;    // held by the running instance for its whole life
  std::string socket;  // where it listens for later launches
};
InstanceFiles instance_files(std::string_view private_folder);

// The lock of the running instance: whoever holds it is the one instance of the user.
class InstanceLock {
 public:
  // Takes the lock without waiting; nullopt when another process holds it.
  static std::expected<std::optional<InstanceLock>, std::string> try_take(const std::string& path);

 private:
  explicit InstanceLock(UniqueFd file) : file_(std::move(file)) {}
  UniqueFd file_;
};

// Later launch: sends the text to the listener and waits until it has been handled. Waiting
// longer than `ack_timeout` (to be accepted, or for the confirmation) is an error.
std::expected<HandoverResult, std::string> send_handover(const std::string& socket_path, std::string_view text,
                                                        std::chrono::milliseconds ack_timeout);

// First instance: listens at the path while it lives, then removes the socket file.
class HandoverListener {
 public:
  // Replaces a socket file left there by an instance that ended without removing it, so it is
  // called only while holding the instance lock.
  static std::expected<HandoverListener, std::string> listen(const std::string& socket_path);
  HandoverListener(HandoverListener&& other) noexcept;
  HandoverListener& operator=(HandoverListener&&) = delete;
  ~HandoverListener();

  int fd() const { return socket_.get(); }

  // Accepts one waiting peer, checks that it runs as this user, reads its message, calls `handle`
  // and then confirms to the peer. Peers of other users and malformed messages are dropped.
  std::expected<void, std::string> serve_one(const std::function<void(Handover)>& handle,
                                             std::chrono::milliseconds read_timeout) const;

 private:
  HandoverListener(UniqueFd socket, std::string path) : socket_(std::move(socket)), path_(std::move(path)) {}
  UniqueFd socket_;
  std::string path_;  // empty once moved from
};

// Whether the process on the other end of a connected Unix socket runs under `uid`.
bool peer_runs_as(int fd, unsigned uid);

}  // namespace pelko::shell
