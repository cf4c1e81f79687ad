#pragma once
// The HTTP server with a thread of its own for each connection and time limits
// on every wait, so that idle or slow clients cannot hold up the others.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <httplib.h>

#include "devserver/connection_stream.hpp"

namespace pelko::devserver {

class GuardedServer final : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits = {});

  // Lengthens the bound socket's listen queue to what the system allows: with
  // the library's queue of 5, a burst of connections waits seconds for the
  // system to retry them. Call between binding and listening.
  void lengthen_listen_queue();

  // Called from a handler: its connection ends once the reply is sent, so that
  // the rest of a request left unread is never taken for the next request.
  void close_connection_after_reply();

 private:
  // Starts a thread per connection; shutdown waits until every one has ended.
  class ThreadPerConnection final : public httplib::TaskQueue {
   public:
    explicit ThreadPerConnection(GuardedServer& server) : server_(server) {}
    void enqueue(std::function<void()> task) override;
    void shutdown() override;

   private:
    GuardedServer& server_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::size_t running_ = 0;
  };

  bool process_and_close_socket(socket_t sock) override;
  bool serve_connection(socket_t sock);

  ConnectionLimits limits_;
  // The connection each serving thread is on, for close_connection_after_reply.
  std::mutex connections_mutex_;
  std::unordered_map<std::thread::id, bool*> close_requests_;
  std::atomic<std::size_t> open_connections_ = 0;
  // Set when no thread could be started: the connection at hand is closed at once.
  std::atomic<bool> refuse_next_ = false;
};

}  // namespace pelko::devserver
