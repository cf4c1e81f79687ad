/*
 * Runs a TLS server on a loopback port chosen by the kernel, which records each request and
 * answers according to the current script. The constructor loads a certificate issued by the test
 * authority, binds the socket and starts the accept thread. Each accepted socket gets its own
 * thread. That thread reads one request and stores it with its arrival time under the mutex, then
 * replies, stays silent or holds the connection open. The destructor sets stopping_ and joins
 * every thread; the 20 ms polls and the 5 s receive limit let those threads notice and end.
 */
#include "features/update/support/loopback_https_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace pelko::testing {
namespace {

// Bounds how long accept_loop and hold wait before they look at stopping_ again, so stopping costs
// at most about this much per loop.
constexpr int poll_interval_ms = 20;

// The Content-Length of a request head; 0 when there is none.
std::size_t content_length(std::string_view head) {
  // The copy is lowercased so the header name matches in any case. The number 17 is the length of
  // the searched text, so stoul starts right after the colon and skips the spaces itself.
  std::string lower(head);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::stoul(lower.substr(at + 17));
}

}  // namespace

// Always declares JSON and Connection: close, with Content-Length taken from the body size, so the
// reply is complete and delimits itself.
std::string http_reply(int status, std::string_view reason, std::string_view body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + std::string(body);
}

LoopbackHttpsServer::LoopbackHttpsServer(const TestAuthority& authority)
    : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
  // A client that hangs up during a long reply must end only that reply, not the test.
  ::signal(SIGPIPE, SIG_IGN);
  const KeyAndCertificate server = authority.issue_loopback_certificate();
  if (!context_ || SSL_CTX_use_certificate(context_.get(), server.certificate.get()) != 1 ||
      SSL_CTX_use_PrivateKey(context_.get(), server.key.get()) != 1) {
    throw std::runtime_error("TLS server context");
  }
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The zeroed address keeps port 0, so the kernel picks a free port and getsockname reads it back
  // into port_.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("listening socket");
  }
  port_ = ntohs(address.sin_port);
  // Started last, so the thread only sees a context, a listener and a port that are ready.
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  stopping_ = true;
  // The acceptor is joined first because only it appends to connections_. After that the vector no
  // longer changes and can be walked without the mutex.
  acceptor_.join();
  for (auto& connection : connections_) connection.join();
  ::close(listener_);
}

void LoopbackHttpsServer::script(Behaviour behaviour, std::string bytes) {
  std::lock_guard guard(mutex_);
  behaviour_ = behaviour;
  bytes_ = std::move(bytes);
}

void LoopbackHttpsServer::reply(int status, std::string_view reason, std::string_view body) {
  script(Behaviour::Reply, http_reply(status, reason, body));
}

std::string LoopbackHttpsServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<LoopbackHttpsServer::Received> LoopbackHttpsServer::requests() const {
  std::lock_guard guard(mutex_);
  return requests_;
}

void LoopbackHttpsServer::accept_loop() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, poll_interval_ms) <= 0) continue;
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    // One thread per connection, so a held connection never delays the next accept.
    connections_.emplace_back([this, socket] { serve(socket); });
  }
}

void LoopbackHttpsServer::serve(int socket) {
  // A client that stalls its handshake must not keep the server from stopping.
  const timeval limit{5, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context_.get()), SSL_free);
  SSL_set_fd(ssl.get(), socket);
  if (SSL_accept(ssl.get()) == 1) {
    std::string request;
    char buffer[4096];
    std::size_t head_end = std::string::npos;
    // Reads until the blank line ending the head has arrived, plus as many body bytes as
    // Content-Length names. For example, a head ending at offset 100 with Content-Length 20 needs
    // 124 bytes (100, plus 4 for CRLFCRLF, plus 20). A closed connection or the receive timeout
    // also ends the loop.
    while (head_end == std::string::npos || request.size() < head_end + 4 + content_length(request.substr(0, head_end))) {
      const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
      head_end = request.find("\r\n\r\n");
    }
    Behaviour behaviour;
    std::string bytes;
    {
      // Recording the request and copying the script share one lock, so a script() call during a
      // reply does not change what this connection sends.
      std::lock_guard guard(mutex_);
      requests_.push_back({request, std::chrono::system_clock::now()});
      behaviour = behaviour_;
      bytes = bytes_;
    }
    if (behaviour != Behaviour::NeverAnswer && !bytes.empty()) {
      SSL_write(ssl.get(), bytes.data(), static_cast<int>(bytes.size()));
    }
    // Only Reply closes cleanly. The other behaviours keep the connection open until the client
    // leaves or the server stops, which is what lets client timeouts be tested.
    if (behaviour == Behaviour::Reply) {
      SSL_shutdown(ssl.get());
    } else {
      hold(ssl.get(), socket);
    }
  }
  // The SSL object is freed while its descriptor is still open.
  ssl.reset();
  ::close(socket);
}

void LoopbackHttpsServer::hold(SSL* ssl, int socket) {
  while (!stopping_) {
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, poll_interval_ms) <= 0) continue;
    char buffer[256];
    // Incoming bytes are discarded. A close, an error or the 5 s receive limit ends the hold.
    if (SSL_read(ssl, buffer, sizeof buffer) <= 0) return;
  }
}

}  // namespace pelko::testing
