#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "shell/command_call.hpp"

namespace pelko::lib {

class AppHandle;

// The JSON text of a reply value, or the error value the call is rejected with;
// the same types as the shell's, so a call passes from one to the other as it is.
using Reply = shell::Reply;

// Takes exactly one reply, from any thread.
using ReplyChannel = shell::ReplySink;

// One call of the page, as the shell hands it over.
struct Invocation {
  std::string command;
  nlohmann::json args;  // an object keyed by camelCase argument names
  ReplyChannel reply;
  AppHandle& app;
};

}  // namespace pelko::lib
