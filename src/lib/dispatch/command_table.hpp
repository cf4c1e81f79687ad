#pragma once

#include <functional>
#include <string_view>

#include "lib/dispatch/invocation.hpp"

namespace pelko::lib {

struct Command {
  std::string_view name;
  bool asynchronous = false;
  // Binds the parameters, runs the command and replies, all on the calling thread.
  std::function<void(Invocation&)> run;
};

// The program's commands; names match whole, exactly and case-sensitively.
const Command* find_command(std::string_view name);

}  // namespace pelko::lib
