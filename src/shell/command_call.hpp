#pragma once
// The contract between the page's command bridge and the application's command handler.

#include <expected>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/unique_fd.hpp"

namespace pelko::shell {

class App;

// Success carries the JSON text of the value; failure carries the error value.
using Reply = std::expected<std::string, nlohmann::json>;

// Call exactly once, from any thread; the shell posts the answer to the main loop.
using ReplySink = std::move_only_function<void(Reply)>;

// Takes, instead of a text for `reply`, a success reply's JSON text and a terminating NUL in a
// sealed memory file: a large reply passes on to the page's process as it is, never copied.
using FileReplySink = std::move_only_function<void(UniqueFd file)>;

struct CommandCall {
  std::string name;
  nlohmann::json args;
  ReplySink reply;
  FileReplySink reply_file;  // empty where the page takes no file; either this or `reply` answers
};

// Returns true when it took the call (it then owns call.reply); false leaves the call to the
// shell, which rejects it with "Command {} not found".
using CommandHandler = std::function<bool(CommandCall& call, App& app)>;

}  // namespace pelko::shell
