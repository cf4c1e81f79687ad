#pragma once
// Whether the page may call a built-in command.

#include <expected>
#include <string>
#include <string_view>

#include "shell/context.hpp"

namespace pelko::shell {

// Built-in commands are named "plugin:<facility>|<command>".
bool is_builtin_command(std::string_view name);

// Glob match: '*' any run of characters, '?' one character, everything else literal.
bool matches_glob(std::string_view pattern, std::string_view text);

struct CallOrigin {
  std::string_view window_label;
  bool local_content = false;  // the calling page is the application's own content
};

// Succeeds when the set lists the command and the caller meets the rule; otherwise the
// error says why the call is refused.
std::expected<void, std::string> check_permission(const PermissionSet& permissions, std::string_view command,
                                                  const CallOrigin& origin);

}  // namespace pelko::shell
