// Any text parses; group names and entry texts are trimmed and hold no line
// feed; ip is a single word and hostname words one blank apart, neither with
// "#", the ip one that passes the address rule. Such entries are exactly what
// the line form carries, so rendering and parsing them again gives back the
// same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "parser/hosts_parser.hpp"

namespace {

using pelko::model::HostEntry;

// The UTF-8 forms of the White_Space characters, written out so the oracle
// shares no code with the parser.
constexpr std::string_view space_forms[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002",
    "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029",
    "\u202F", "\u205F", "\u3000"};

bool starts_with_space(std::string_view text) {
  for (std::string_view form : space_forms) {
    if (text.starts_with(form)) return true;
  }
  return false;
}

bool ends_with_space(std::string_view text) {
  for (std::string_view form : space_forms) {
    if (text.ends_with(form)) return true;
  }
  return false;
}

bool is_single_word(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (starts_with_space(text.substr(i))) return false;
  }
  return !text.empty();
}

// Words parted by single blanks, no other white space.
bool is_single_spaced(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!starts_with_space(text.substr(i))) continue;
    if (text[i] != ' ' || i == 0 || i + 1 == text.size() || starts_with_space(text.substr(i + 1))) return false;
  }
  return !text.empty();
}

bool is_trimmed(std::string_view text) { return !starts_with_space(text) && !ends_with_space(text); }

void check_entry(const HostEntry& entry) {
  for (std::string_view text : {entry.ip(), entry.hostname(), entry.comment()}) {
    if (!is_trimmed(text) || text.find('\n') != std::string_view::npos) std::abort();
  }
  if (!is_single_word(entry.ip()) || !is_single_spaced(entry.hostname())) std::abort();
  if (entry.ip().find('#') != std::string_view::npos || entry.hostname().find('#') != std::string_view::npos) {
    std::abort();
  }
  const char first = entry.ip().front();
  if (!(first >= '0' && first <= '9') && entry.ip().find(':') == std::string_view::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto groups = pelko::parser::parse_hosts(text);
  if (!groups) std::abort();
  for (const auto& group : *groups) {
    if (!group.enabled || group.name.empty() || !is_trimmed(group.name)) std::abort();
    if (group.name.find('\n') != std::string::npos) std::abort();
  }
  const std::vector<HostEntry> entries = pelko::parser::flatten_entries(std::move(*groups));
  for (const HostEntry& entry : entries) check_entry(entry);

  auto again = pelko::parser::parse_hosts(pelko::parser::render_entries(entries));
  if (!again) std::abort();
  const std::vector<HostEntry> reread = pelko::parser::flatten_entries(std::move(*again));
  if (reread.size() != entries.size()) std::abort();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (reread[i].ip() != entries[i].ip() || reread[i].hostname() != entries[i].hostname() ||
        reread[i].comment() != entries[i].comment() || reread[i].enabled != entries[i].enabled) {
      std::abort();
    }
  }
  return 0;
}
