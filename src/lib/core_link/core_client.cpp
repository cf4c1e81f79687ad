#include "lib/core_link/core_client.hpp"

namespace pelko::lib {

CoreClient::~CoreClient() {
  closing_ = true;
  const std::lock_guard lock(mutex_);
  connection_.reset();
}

void CoreClient::on_unavailable(UnavailableHandler handler) {
  const std::lock_guard lock(mutex_);
  unavailable_ = std::move(handler);
}

void CoreClient::start() {
  const std::lock_guard lock(mutex_);
  (void)running();
}

void CoreClient::call(const std::string& name, std::string args, shell::ReplySink reply,
                      shell::FileReplySink reply_file) {
  const std::lock_guard lock(mutex_);
  CoreConnection* connection = running();
  if (connection == nullptr) {
    reply(std::unexpected(nlohmann::json("The part of Pelko Hosts that changes the hosts file could not be started.")));
    return;
  }
  connection->call(name, std::move(args), std::move(reply), std::move(reply_file));
}

CoreConnection* CoreClient::running() {
  if (connection_ && !connection_->ended()) return connection_.get();
  connection_.reset();  // its reading thread has ended
  auto started = starter_.start();
  if (!started) {
    if (unavailable_) unavailable_(std::move(started.error()));
    return nullptr;
  }
  const StartedCore& identity = *started;
  auto failure = [this, through_pkexec = identity.through_pkexec, pid = identity.pid](int status) {
    return starter_.failure_of(StartedCore{{}, pid, through_pkexec}, status);
  };
  auto on_end = [this](CoreEnd end) {
    if (end.unavailable && !closing_ && unavailable_) unavailable_(std::move(*end.unavailable));
  };
  connection_ = std::make_unique<CoreConnection>(std::move(*started), std::move(failure), std::move(on_end));
  return connection_.get();
}

}  // namespace pelko::lib
