/*
 * Builds the path of the system hosts file: on Windows from the first usable root named by the
 * environment, elsewhere the fixed /etc/hosts.
 */
#include "platform/system_hosts_path.hpp"

#include <array>
#include <string_view>

#include "platform/unicode_space.hpp"
#include "platform/utf8.hpp"

namespace pelko::platform {
namespace {

bool is_bare_drive(std::string_view path) {
  return path.size() == 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A separator is added unless the path is empty, already ends in one, or is a bare drive, so "D:"
// becomes "D:System32".
void join_windows(std::string& path, std::string_view part) {
  const bool ends_in_separator = !path.empty() && (path.back() == '\\' || path.back() == '/');
  if (!path.empty() && !ends_in_separator && !is_bare_drive(path)) path += '\\';
  path += part;
}

}  // namespace

std::string windows_system_hosts_path(const EnvironmentLookup& environment) {
  std::string root = "C:\\Windows";
  for (std::string_view name : {"SystemRoot", "WINDIR"}) {
    auto value = environment(name);
    // An unset value, one that is not valid UTF-8, or one that is only white space falls through
    // to the next name, and in the end to C:\Windows.
    if (value && is_valid_utf8(*value) && !trim(*value).empty()) {
      root = std::move(*value);
      break;
    }
  }
  for (std::string_view part : {"System32", "drivers", "etc", "hosts"}) join_windows(root, part);
  return root;
}

std::string native_system_hosts_path() { return "/etc/hosts"; }

}  // namespace pelko::platform
