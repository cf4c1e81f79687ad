#pragma once
// The hosts text format: pure functions, no files, no locks.

#include <string>
#include <string_view>
#include <vector>

#include "model/host_entry.hpp"
#include "model/host_group.hpp"
#include "model/hosts_error.hpp"

namespace pelko::parser {

inline constexpr std::string_view managed_banner = "# Managed by Pelko Hosts - Do not edit manually";
inline constexpr std::string_view default_group_name = "System";

// Groups of the text: marker blocks in order, preceded by "System" when
// entries stand outside any block. Fails only if a marker pattern cannot be built.
model::HostsResult<std::vector<model::HostGroup>> parse_hosts(std::string_view text);

// The managed hosts file: banner, then each switched-on group's header and switched-on entries.
std::string render_hosts(const std::vector<model::HostGroup>& groups);

// Whether `text` is render_hosts(groups), compared piece by piece: a blocklist's text is never built for it.
bool renders_to(const std::vector<model::HostGroup>& groups, std::string_view text);

// "ip hostname" and " # comment" when there is one.
std::string entry_line(const model::HostEntry& entry);
void append_entry_line(std::string& out, const model::HostEntry& entry);

// Whether the switched-on lines of hosts `text`, as parse_hosts reads them and in the order
// flatten_entries gives, are those of the switched-on groups' switched-on entries: read a line at
// a time, so that a large file's parse is never held.
bool holds_enabled_lines(std::string_view text, const std::vector<model::HostGroup>& groups);

// Whether the switched-on lines of both lists, joined by line feeds, are the same text.
// Compared piece by piece: a blocklist's text is never built for it.
bool same_enabled_text(const std::vector<model::HostEntry>& a, const std::vector<model::HostEntry>& b);

// One line per entry, "# " before a switched-off one, no line feed after the last.
std::string render_entries(const std::vector<model::HostEntry>& entries);

// The entries of all groups in order, moved out of them.
std::vector<model::HostEntry> flatten_entries(std::vector<model::HostGroup>&& groups);

}  // namespace pelko::parser
