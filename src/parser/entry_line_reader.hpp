#pragma once
// One non-marker line of hosts text read as an entry, or nothing.

#include <optional>
#include <string>
#include <string_view>

namespace pelko::parser::detail {

struct EntryFields {
  std::string_view ip;
  std::string_view hostname;  // every name of the line, one blank apart
  std::string_view comment;
  bool enabled;
};

// `line` is trimmed and not empty. A line that is no entry (a plain comment,
// a lone word, a first word that is no address) gives nothing. Names set apart
// by anything but single blanks are joined in `joined`, which the hostname
// then points into.
std::optional<EntryFields> read_entry_line(std::string_view line, std::string& joined);

}  // namespace pelko::parser::detail
