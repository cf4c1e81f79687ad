#pragma once
// One non-marker line of hosts text read as an entry, or nothing.

#include <optional>
#include <string_view>

namespace pelko::parser::detail {

struct EntryFields {
  std::string_view ip;
  std::string_view hostname;
  std::string_view comment;
  bool enabled;
};

// `line` is trimmed and not empty. A line that is no entry (a plain comment,
// a lone word, a first word that is no address) gives nothing.
std::optional<EntryFields> read_entry_line(std::string_view line);

}  // namespace pelko::parser::detail
