/*
 * Runs each accepted connection on a detached thread of its own and serves up to
 * requests_per_connection requests on it through a ConnectionStream. Connections beyond
 * max_connections are refused. A handler can ask, through a flag kept per thread, that its
 * connection close after the current reply.
 */
#include "devserver/guarded_server.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace pelko::devserver {

GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [this] { return new ThreadPerConnection(*this); };
}

void GuardedServer::ThreadPerConnection::enqueue(std::function<void()> task) {
  {
    std::lock_guard hold(mutex_);
    // Counted before the thread exists, so shutdown cannot see zero while a task is still to
    // start.
    ++running_;
  }
  auto run = [this, task = std::move(task)] {
    task();
    std::lock_guard hold(mutex_);
    if (--running_ == 0) ended_.notify_all();
  };
  try {
    std::thread(run).detach();
  } catch (const std::system_error&) {
    // Out of threads: the task still runs, here, to close its connection.
    server_.refuse_next_ = true;
    run();
  }
}

void GuardedServer::ThreadPerConnection::shutdown() {
  std::unique_lock hold(mutex_);
  ended_.wait(hold, [this] { return running_ == 0; });
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const std::size_t open = ++open_connections_;
  // The count includes this connection, so with a limit of 512 the 513th one open at once is
  // refused. exchange clears the flag, so each failed thread start turns away only one connection.
  const bool refused = refuse_next_.exchange(false) || open > limits_.max_connections;
  const bool served = !refused && serve_connection(sock);
  --open_connections_;
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

void GuardedServer::lengthen_listen_queue() { ::listen(svr_sock_, SOMAXCONN); }

void GuardedServer::close_connection_after_reply() {
  std::lock_guard hold(connections_mutex_);
  if (const auto found = close_requests_.find(std::this_thread::get_id()); found != close_requests_.end()) {
    *found->second = true;
  }
}

bool GuardedServer::serve_connection(socket_t sock) {
  ConnectionStream stream(sock, limits_);
  bool close_requested = false;
  {
    std::lock_guard hold(connections_mutex_);
    close_requests_[std::this_thread::get_id()] = &close_requested;
  }
  bool served = false;
  // left == 1 marks the last request allowed, and an invalid listening socket means the server is
  // stopping.
  for (std::size_t left = limits_.requests_per_connection; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
    if (!stream.wait_for_request()) break;
    bool closed = false;
    served = process_request(stream, left == 1, closed, nullptr);
    if (!served || closed || close_requested || stream.broken()) break;
  }
  std::lock_guard hold(connections_mutex_);
  close_requests_.erase(std::this_thread::get_id());
  return served;
}

}  // namespace pelko::devserver
