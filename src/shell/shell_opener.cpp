/*
 * Lets the page open addresses through the shared UrlOpener. "open" needs a text path that
 * is_page_openable accepts, and the reply is null or the system's error.
 */
#include "shell/shell_opener.hpp"

#include <algorithm>
#include <cctype>

#include "shell/detail/app_core.hpp"

namespace pelko::shell {

ShellOpener::ShellOpener(std::shared_ptr<UrlOpener> opener) : opener_(std::move(opener)) {}

bool is_page_openable(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.starts_with("//") && rest.size() > 2;
  // "mailto:" with nothing after it, and every other scheme such as file, is refused.
  return (scheme == "mailto" || scheme == "tel") && !rest.empty();
}

bool ShellOpener::handle_command(BuiltinCall& builtin, App&) {
  // Any other command is left unanswered and reported unsupported.
  if (builtin.command != "open") return false;
  const auto& args = builtin.call.args;
  const auto path = args.is_object() ? args.find("path") : args.end();
  if (path == args.end() || !path->is_string()) {
    detail::reject(builtin.call.reply, "plugin:shell|open needs a text `path`");
    return true;
  }
  const auto url = path->get<std::string>();
  if (!is_page_openable(url)) {
    detail::reject(builtin.call.reply, "only http, https, mailto and tel addresses may be opened");
    return true;
  }
  if (auto opened = open(url); !opened) {
    detail::reject(builtin.call.reply, opened.error());
  } else {
    builtin.call.reply(std::string("null"));
  }
  return true;
}

}  // namespace pelko::shell
