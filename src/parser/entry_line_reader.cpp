#include "parser/entry_line_reader.hpp"

#include "parser/line_spaces.hpp"

namespace pelko::parser::detail {
namespace {

// Addresses start with a digit or ":" (IPv6); "fe80::1%lo0" has its ":" later.
bool looks_like_address(std::string_view word) {
  const char first = word.front();
  return (first >= '0' && first <= '9') || word.find(':') != std::string_view::npos;
}

// The leading word of trimmed, non-empty `text`, and what follows it.
std::string_view take_word(std::string_view& text) {
  const std::size_t end = find_space(text);
  const std::string_view word = text.substr(0, end);
  text = trim_front(text.substr(end));
  return word;
}

}  // namespace

std::optional<EntryFields> read_entry_line(std::string_view line) {
  const bool enabled = line.front() != '#';
  if (!enabled) {
    line = trim_spaces(line.substr(1));
    if (line.empty()) return std::nullopt;
  }

  std::string_view data = line;
  std::string_view comment = line.substr(line.size());  // empty, yet never a null pointer
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
    data = trim_back(line.substr(0, hash));
    comment = trim_spaces(line.substr(hash + 1));
  }
  if (data.empty()) return std::nullopt;

  const std::string_view ip = take_word(data);
  if (!looks_like_address(ip) || data.empty()) return std::nullopt;
  const std::string_view hostname = take_word(data);
  return EntryFields{ip, hostname, comment, enabled};
}

}  // namespace pelko::parser::detail
