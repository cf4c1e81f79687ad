#pragma once
// A scripted HTTPS server on 127.0.0.1 that records every request byte for byte.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "features/update/support/test_authority.hpp"

namespace pelko::testing {

class LoopbackHttpsServer {
 public:
  enum class Behaviour {
    Reply,             // sends the scripted bytes, then closes
    NeverAnswer,       // reads the request, then sends nothing
    HeadersThenStall,  // sends the scripted bytes (a header block), then nothing more
  };

  explicit LoopbackHttpsServer(const TestAuthority& authority);
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;
  ~LoopbackHttpsServer();

  // Sets what every following connection gets.
  void script(Behaviour behaviour, std::string bytes = {});
  // A complete reply with a JSON body.
  void reply(int status, std::string_view reason, std::string_view body);

  // "127.0.0.1:port".
  std::string host() const;
  struct Received {
    std::string bytes;  // head and body as they arrived
    std::chrono::system_clock::time_point at;
  };
  // Every request received so far.
  std::vector<Received> requests() const;

 private:
  void accept_loop();
  void serve(int socket);
  // Waits until the peer closes or the server stops.
  void hold(SSL* ssl, int socket);

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  Behaviour behaviour_ = Behaviour::Reply;
  std::string bytes_;
  std::vector<Received> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// The reply text of a status with a JSON body.
std::string http_reply(int status, std::string_view reason, std::string_view body);

}  // namespace pelko::testing
