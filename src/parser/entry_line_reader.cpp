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

// Whether the words of trimmed `text` stand one blank apart, as a written line has them.
bool single_spaced(std::string_view text) {
  for (std::size_t gap = find_space(text); gap < text.size();) {
    const std::string_view after = text.substr(gap + 1);
    if (text[gap] != ' ' || space_at_front(after) != 0) return false;
    gap += 1 + find_space(after);
  }
  return true;
}

// The words of trimmed, non-empty `text` one blank apart: `text` itself in the usual case.
std::string_view join_words(std::string_view text, std::string& joined) {
  if (single_spaced(text)) return text;
  joined.clear();
  while (!text.empty()) {
    if (!joined.empty()) joined += ' ';
    joined += take_word(text);
  }
  return joined;
}

}  // namespace

std::optional<EntryFields> read_entry_line(std::string_view line, std::string& joined) {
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
  // "127.0.1.1 myhost.example.org myhost": every name after the address stays, so that
  // writing the entry back keeps the line.
  return EntryFields{ip, join_words(data, joined), comment, enabled};
}

}  // namespace pelko::parser::detail
