/*
 * Decides whether a page may call a built-in command. check_permission needs the command listed in
 * the set, local content when the rule asks for it, and a window label matching one of the rule's
 * globs. matches_glob is the pattern test.
 */
#include "shell/permissions.hpp"

#include <algorithm>
#include <string>

namespace pelko::shell {

bool is_builtin_command(std::string_view name) { return name.starts_with("plugin:"); }

bool matches_glob(std::string_view pattern, std::string_view text) {
  // Iterative matcher with one backtrack point: linear in practice, no recursion.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the last '*' and the text position it started matching from.
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // Backtracks by letting the last '*' take one more character. For pattern "a*c" and text
      // "abc": 'c' fails against 'b', so the star takes 'b', and then 'c' matches.
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars have matched an empty run. Any other pattern left over means no match.
  return p == pattern.size();
}

std::expected<void, std::string> check_permission(const PermissionSet& permissions, std::string_view command,
                                                  const CallOrigin& origin) {
  // Exact name comparison; no globs are used for commands.
  const bool listed = std::ranges::find(permissions.commands, command) != permissions.commands.end();
  if (!listed) return std::unexpected(std::string(command) + " not allowed: the command is not in the permission set");
  // The checks run in order, and the first one that fails gives the reason.
  if (permissions.rule.local_content_only && !origin.local_content) {
    return std::unexpected(std::string(command) + " not allowed: only the application's own content may call it");
  }
  // An empty pattern list refuses every window.
  const bool window_matches = std::ranges::any_of(
      permissions.rule.window_patterns, [&](const std::string& pattern) { return matches_glob(pattern, origin.window_label); });
  if (!window_matches) {
    return std::unexpected(std::string(command) + " not allowed on window `" + std::string(origin.window_label) + "`");
  }
  return {};
}

}  // namespace pelko::shell
