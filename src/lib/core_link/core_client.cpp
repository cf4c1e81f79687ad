/*
 * Keeps at most one core connection and starts a new one lazily once the last has ended. After the
 * first failure to get a core, every later call is refused with the stored reason. mutex_ guards
 * the starter and connection, and given_up_mutex_ guards the handler and reason.
 */
#include "lib/core_link/core_client.hpp"

namespace pelko::lib {

CoreClient::~CoreClient() {
  // closing_ is set before the connection is torn down, so the end reported by its reading thread
  // does not count as giving up.
  closing_ = true;
  const std::lock_guard lock(mutex_);
  connection_.reset();
}

void CoreClient::on_unavailable(UnavailableHandler handler) {
  const std::lock_guard lock(given_up_mutex_);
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
    // With no core to be had, the call is rejected at once with the stored reason as a JSON
    // string.
    reply(std::unexpected(nlohmann::json(reason_given_up().value_or(""))));
    return;
  }
  connection->call(name, std::move(args), std::move(reply), std::move(reply_file));
}

void CoreClient::give_up(CoreUnavailable why) {
  const std::lock_guard lock(given_up_mutex_);
  // Only the first failure is kept and handed to the handler; later ones are dropped.
  if (given_up_) return;
  given_up_ = why.message;
  if (unavailable_) unavailable_(std::move(why));
}

std::optional<std::string> CoreClient::reason_given_up() {
  const std::lock_guard lock(given_up_mutex_);
  return given_up_;
}

CoreConnection* CoreClient::running() {
  if (reason_given_up()) return nullptr;
  if (connection_ && !connection_->ended()) return connection_.get();
  connection_.reset();  // its reading thread has ended
  auto started = starter_.start();
  if (!started) {
    give_up(std::move(started.error()));
    return nullptr;
  }
  const StartedCore& identity = *started;
  // The connection takes the socket, so the failure callback keeps just the pid and flag and
  // rebuilds a StartedCore without a socket to describe an exit status.
  auto failure = [this, through_pkexec = identity.through_pkexec, pid = identity.pid](int status) {
    return starter_.failure_of(StartedCore{{}, pid, through_pkexec}, status);
  };
  auto on_end = [this](CoreEnd end) {
    if (end.unavailable && !closing_) give_up(std::move(*end.unavailable));
  };
  connection_ = std::make_unique<CoreConnection>(std::move(*started), std::move(failure), std::move(on_end));
  return connection_.get();
}

}  // namespace pelko::lib
