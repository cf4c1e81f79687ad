#pragma once
// The two marker lines that open and close a named block of entries.

#include <optional>
#include <string_view>

namespace pelko::parser::detail {

// For a trimmed line of the form "#", white space, "@group", white space, name:
// the name. Behaves as the pattern ^#\s*@group\s+(.+)$ with \s the Unicode
// White_Space set, giving capture 1.
std::optional<std::string_view> match_group_opener(std::string_view line);

// Whether a trimmed line is "#", white space, "@end", white space: ^#\s*@end\s*$.
bool match_group_closer(std::string_view line);

}  // namespace pelko::parser::detail
