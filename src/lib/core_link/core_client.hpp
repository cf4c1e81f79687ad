#pragma once
// The desktop program's side of its core: one core at a time, started again by the next call
// after the last one ended.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lib/core_link/core_connection.hpp"
#include "lib/core_link/core_start.hpp"

namespace pelko::lib {

class CoreClient {
 public:
  // Runs on a reading thread when a core could not be had: the program cannot go on.
  using UnavailableHandler = std::function<void(CoreUnavailable)>;

  explicit CoreClient(CoreStarter starter) : starter_(std::move(starter)) {}
  CoreClient(const CoreClient&) = delete;
  CoreClient& operator=(const CoreClient&) = delete;
  ~CoreClient();

  void on_unavailable(UnavailableHandler handler);

  // Starts a core when none runs.
  void start();

  // Sends the call to the core, starting one first when none runs. Once a core could not be had,
  // none is started again: the program is ending, and a prompt a call after it would ask anew.
  void call(const std::string& name, std::string args, shell::ReplySink reply, shell::FileReplySink reply_file = {});

 private:
  // With the lock held.
  CoreConnection* running();
  // The program cannot go on. Takes only `given_up_mutex_`: a reading thread calls it, and the
  // main thread may be waiting for that thread while it holds `mutex_`.
  void give_up(CoreUnavailable why);
  std::optional<std::string> reason_given_up();

  std::mutex mutex_;  // the starter and the connection
  CoreStarter starter_;
  std::mutex given_up_mutex_;  // the handler and the reason
  UnavailableHandler unavailable_;
  std::optional<std::string> given_up_;  // why no core is started any more
  std::atomic<bool> closing_ = false;
  std::unique_ptr<CoreConnection> connection_;
};

}  // namespace pelko::lib
