#include "parser/group_markers.hpp"

#include "parser/line_spaces.hpp"

namespace pelko::parser::detail {
namespace {

// The text after "#" and optional white space, when it starts with `word`.
std::optional<std::string_view> after_marker_word(std::string_view line, std::string_view word) {
  if (line.empty() || line.front() != '#') return std::nullopt;
  std::string_view rest = trim_front(line.substr(1));
  if (!rest.starts_with(word)) return std::nullopt;
  return rest.substr(word.size());
}

}  // namespace

std::optional<std::string_view> match_group_opener(std::string_view line) {
  const auto rest = after_marker_word(line, "@group");
  if (!rest || rest->empty() || space_at_front(*rest) == 0) return std::nullopt;
  // The white-space run is greedy, and `.+` needs at least one character after it.
  const std::string_view name = trim_front(*rest);
  if (name.empty() || name.find('\n') != std::string_view::npos) return std::nullopt;
  return name;
}

bool match_group_closer(std::string_view line) {
  const auto rest = after_marker_word(line, "@end");
  return rest && trim_front(*rest).empty();
}

}  // namespace pelko::parser::detail
