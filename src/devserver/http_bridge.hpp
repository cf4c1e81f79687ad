#pragma once

#include <expected>
#include <mutex>
#include <string>

#include "devserver/options.hpp"
#include "lib/dispatch/app_handle.hpp"

namespace pelko::devserver {

// Carries the command table over HTTP on loopback. Every request needs the token.
class HttpBridge {
 public:
  HttpBridge(const Options& options, lib::AppHandle& app) : options_(options), app_(app) {}

  // Serves until the process ends; the error says why it cannot serve.
  std::expected<void, std::string> serve();

 private:
  const Options& options_;
  lib::AppHandle& app_;
  std::mutex command_lock_;  // synchronous commands run one at a time, as on the main thread
};

}  // namespace pelko::devserver
