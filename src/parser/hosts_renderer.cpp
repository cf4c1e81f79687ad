/*
 * Writes hosts text from groups and entry lists, and checks texts against groups or other lists
 * without building them. Each writer first sums the byte length of what it will write, then fills
 * exactly that many bytes, so entry_line_length and write_entry_line must agree byte for byte.
 * render_hosts and renders_to walk the same layout in the same order: banner, then for each
 * switched-on group its header and its switched-on entry lines. same_enabled_text feeds two lists
 * through EnabledPieces. flatten_entries moves entries out of their groups and leaves the groups
 * empty.
 */
#include "parser/hosts_parser.hpp"

#include <algorithm>

#include "parser/enabled_pieces.hpp"
#include "platform/memory_advice.hpp"

namespace pelko::parser {
namespace {

using model::HostEntry;
using model::HostGroup;

constexpr std::string_view comment_separator = " # ";
constexpr std::string_view switched_off_prefix = "# ";
// The empty line before a group, then "# [name]" and its line feed.
constexpr std::string_view group_header_open = "\n# [";
constexpr std::string_view group_header_close = "]\n";
// The fixed bytes of a header: for a group named "ads" that is 4 + 2 + 3 = 9 bytes, "\n# [ads]\n".
constexpr std::size_t group_header_length = group_header_open.size() + group_header_close.size();

std::size_t entry_line_length(const HostEntry& entry) {
  std::size_t length = entry.ip().size() + 1 + entry.hostname().size();
  if (!entry.comment().empty()) length += comment_separator.size() + entry.comment().size();
  return length;
}

// string_view::copy returns how many bytes it copied, so this returns the end of the copied text;
// no terminating NUL is written.
char* put(char* out, std::string_view text) { return out + text.copy(out, text.size()); }

// Writes the line at `out`, which has room for entry_line_length(entry) bytes; returns its end.
char* write_entry_line(char* out, const HostEntry& entry) {
  out = put(out, entry.ip());
  *out++ = ' ';
  out = put(out, entry.hostname());
  if (!entry.comment().empty()) out = put(put(out, comment_separator), entry.comment());
  return out;
}

// Appends exactly `length` bytes produced by `write`, growing `out` only once.
template <class Write>
void append_written(std::string& out, std::size_t length, Write&& write) {
  const std::size_t start = out.size();
  // The callback's return value becomes the final size, so all `length` new bytes are kept and
  // `write` must fill each of them; the value `write` returns is not used.
  out.resize_and_overwrite(start + length, [&](char* data, std::size_t) {
    platform::prefer_huge_pages(data + start, length);
    write(data + start);
    return start + length;
  });
}

}  // namespace

void append_entry_line(std::string& out, const HostEntry& entry) {
  append_written(out, entry_line_length(entry), [&](char* at) { return write_entry_line(at, entry); });
}

std::string entry_line(const HostEntry& entry) {
  std::string line;
  append_entry_line(line, entry);
  return line;
}

namespace {

// A list's entries, one at a time.
class ListEntries {
 public:
  explicit ListEntries(const std::vector<HostEntry>& entries) : next_(entries.begin()), end_(entries.end()) {}
  // Hands out the current element's address, then advances; null once the list is used up.
  const HostEntry* next() { return next_ == end_ ? nullptr : &*next_++; }

 private:
  std::vector<HostEntry>::const_iterator next_;
  std::vector<HostEntry>::const_iterator end_;
};

}  // namespace

bool same_enabled_text(const std::vector<HostEntry>& a, const std::vector<HostEntry>& b) {
  return detail::same_pieces(detail::EnabledPieces(ListEntries(a)), detail::EnabledPieces(ListEntries(b)));
}

std::string render_hosts(const std::vector<HostGroup>& groups) {
  // Mirrors the appends below (banner and line feed, each header, each line and its line feed), so
  // they stay within this reservation.
  std::size_t length = managed_banner.size() + 1;
  for (const HostGroup& group : groups) {
    if (!group.enabled) continue;
    length += group_header_length + group.name.size();
    for (const HostEntry& entry : group.entries) {
      if (entry.enabled) length += entry_line_length(entry) + 1;
    }
  }
  std::string out;
  out.reserve(length);
  out.append(managed_banner).push_back('\n');
  for (const HostGroup& group : groups) {
    if (!group.enabled) continue;
    out.append(group_header_open).append(group.name).append(group_header_close);
    for (const HostEntry& entry : group.entries) {
      if (!entry.enabled) continue;
      append_entry_line(out, entry);
      out.push_back('\n');
    }
  }
  return out;
}

bool renders_to(const std::vector<HostGroup>& groups, std::string_view text) {
  // Consumes `piece` from the front of `text`; the first mismatch makes the whole comparison
  // false.
  const auto take = [&](std::string_view piece) {
    if (!text.starts_with(piece)) return false;
    text.remove_prefix(piece.size());
    return true;
  };
  if (!take(managed_banner) || !take("\n")) return false;
  for (const HostGroup& group : groups) {
    if (!group.enabled) continue;
    if (!take(group_header_open) || !take(group.name) || !take(group_header_close)) return false;
    for (const HostEntry& entry : group.entries) {
      if (!entry.enabled) continue;
      if (!take(entry.ip()) || !take(" ") || !take(entry.hostname())) return false;
      // An entry with a comment needs " # " and that comment next; text with a comment the entry
      // lacks fails at the line feed check below.
      if (!entry.comment().empty() && !(take(comment_separator) && take(entry.comment()))) return false;
      if (!take("\n")) return false;
    }
  }
  // Any bytes left after the last expected line, even one extra line feed, make the text differ.
  return text.empty();
}

std::string render_entries(const std::vector<HostEntry>& entries) {
  if (entries.empty()) return {};
  // n lines need n - 1 line feeds; the early return above keeps size() - 1 from wrapping on an
  // empty list. Two entries with the second switched off: 1 + len1 + len2 + 2.
  std::size_t length = entries.size() - 1;  // the line feeds between lines
  for (const HostEntry& entry : entries) {
    length += entry_line_length(entry) + (entry.enabled ? 0 : switched_off_prefix.size());
  }
  std::string out;
  append_written(out, length, [&](char* at) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i != 0) *at++ = '\n';
      if (!entries[i].enabled) at = put(at, switched_off_prefix);
      at = write_entry_line(at, entries[i]);
    }
    return at;
  });
  return out;
}

std::vector<HostEntry> flatten_entries(std::vector<HostGroup>&& groups) {
  std::size_t total = 0;
  std::size_t filled = 0;
  for (const HostGroup& group : groups) {
    total += group.entries.size();
    if (!group.entries.empty()) ++filled;
  }
  // With only one non-empty group its vector is moved out whole, with no per-entry move; the other
  // groups are already empty.
  if (filled == 1) {
    for (HostGroup& group : groups) {
      if (!group.entries.empty()) return std::move(group.entries);
    }
  }
  std::vector<HostEntry> entries;
  entries.reserve(total);
  for (HostGroup& group : groups) {
    entries.insert(entries.end(), std::make_move_iterator(group.entries.begin()),
                   std::make_move_iterator(group.entries.end()));
    // Moved-from entries still occupy the group's storage; swapping with an empty vector frees it.
    std::vector<HostEntry>().swap(group.entries);
  }
  return entries;
}

}  // namespace pelko::parser
