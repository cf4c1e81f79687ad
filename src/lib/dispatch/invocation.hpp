#pragma once

#include <expected>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace pelko::lib {

class AppHandle;

// The JSON text of a reply value, or the error value the call is rejected with.
using Reply = std::expected<std::string, nlohmann::json>;

// Takes exactly one reply, from any thread.
using ReplyChannel = std::move_only_function<void(Reply)>;

// One call of the page, as the shell hands it over.
struct Invocation {
  std::string command;
  nlohmann::json args;  // an object keyed by camelCase argument names
  ReplyChannel reply;
  AppHandle& app;
};

}  // namespace pelko::lib
