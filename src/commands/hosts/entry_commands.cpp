#include "commands/hosts/entry_commands.hpp"

#include <string>
#include <unordered_map>

#include "commands/hosts/group_edit.hpp"
#include "commands/hosts/lookup.hpp"
#include "commands/hosts/validation.hpp"

namespace pelko::commands::hosts {
namespace {

using model::HostEntry;
using model::HostGroup;
using model::HostsResult;

// A text equal to the stored entry's is not checked again: an entry read from a file
// may hold what typing would be refused (a zone index, a name past 253 bytes), and
// its other texts must stay editable.
HostsResult<void> validate_entry_texts(const std::string& ip, const std::string& hostname, const std::string& comment,
                                       const HostEntry* stored = nullptr) {
  if (stored == nullptr || stored->ip() != ip) {
    if (auto valid = validate_ip(ip); !valid) return valid;
    if (auto valid = validate_line_text("IP address", ip); !valid) return valid;
  }
  if (stored == nullptr || stored->hostname() != hostname) {
    if (auto valid = validate_hostname(hostname); !valid) return valid;
    if (auto valid = validate_line_text("Hostname", hostname); !valid) return valid;
  }
  if (stored == nullptr || stored->comment() != comment) return validate_line_text("Comment", comment);
  return {};
}

bool is_lookup_failure(const model::HostsError& error) {
  return error.kind() == model::HostsError::Kind::GroupNotFound || error.kind() == model::HostsError::Kind::EntryNotFound;
}

// The positions of the group's entries in the new order: the named ones first,
// each once, then the rest as they stood.
std::vector<std::size_t> entry_order(const std::vector<HostEntry>& entries, const std::vector<std::string>& entry_ids) {
  // The table sends every id of a group that may hold 100,000 entries: an index, not a scan per id.
  std::unordered_map<std::string, std::size_t> first_with_id;
  first_with_id.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) first_with_id.emplace(entries[i].id.text(), i);

  std::vector<std::size_t> order;
  order.reserve(entries.size());
  std::vector<bool> placed(entries.size(), false);
  for (const auto& id : entry_ids) {
    const auto found = first_with_id.find(id);
    if (found == first_with_id.end()) continue;
    const std::size_t position = found->second;
    if (placed[position]) continue;
    placed[position] = true;
    order.push_back(position);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!placed[i]) order.push_back(i);
  }
  return order;
}

}  // namespace

HostsResult<HostEntry> add_entry(AppState& state, const std::string& group_id, const std::string& ip,
                                 const std::string& hostname, const std::string& comment) {
  if (auto valid = validate_entry_texts(ip, hostname, comment); !valid) return std::unexpected(std::move(valid.error()));
  return edit_group(state, group_id, [&](HostGroup& group) -> HostsResult<HostEntry> {
    return group.entries.emplace_back(HostEntry::create(ip, hostname, comment, true));
  });
}

HostsResult<HostEntry> update_entry(AppState& state, const std::string& group_id, const std::string& entry_id,
                                    const std::string& ip, const std::string& hostname, const std::string& comment) {
  auto updated = edit_group(state, group_id, [&](HostGroup& group) -> HostsResult<HostEntry> {
    auto entry = find_entry(group, entry_id);
    if (!entry) return std::unexpected(std::move(entry.error()));
    if (auto valid = validate_entry_texts(ip, hostname, comment, *entry); !valid) {
      return std::unexpected(std::move(valid.error()));
    }
    (*entry)->set_texts(ip, hostname, comment);
    return **entry;
  });
  // With no stored entry to compare with, bad texts are reported before a missing id, as add_entry does.
  if (!updated && is_lookup_failure(updated.error())) {
    if (auto valid = validate_entry_texts(ip, hostname, comment); !valid) return std::unexpected(std::move(valid.error()));
  }
  return updated;
}

HostsResult<void> delete_entry(AppState& state, const std::string& group_id, const std::string& entry_id) {
  return edit_group(state, group_id, [&](HostGroup& group) -> HostsResult<void> {
    auto entry = find_entry(group, entry_id);
    if (!entry) return std::unexpected(std::move(entry.error()));
    group.entries.erase(group.entries.begin() + (*entry - group.entries.data()));
    return {};
  });
}

HostsResult<HostEntry> toggle_entry(AppState& state, const std::string& group_id, const std::string& entry_id,
                                    bool enabled) {
  return edit_group(state, group_id, [&](HostGroup& group) -> HostsResult<HostEntry> {
    auto entry = find_entry(group, entry_id);
    if (!entry) return std::unexpected(std::move(entry.error()));
    (*entry)->enabled = enabled;
    return **entry;
  });
}

HostsResult<void> reorder_entries(AppState& state, const std::string& group_id,
                                  const std::vector<std::string>& entry_ids) {
  return edit_group(state, group_id, [&](HostGroup& group) -> HostsResult<void> {
    std::vector<HostEntry> reordered;
    reordered.reserve(group.entries.size());
    for (std::size_t position : entry_order(group.entries, entry_ids)) {
      reordered.push_back(std::move(group.entries[position]));
    }
    group.entries = std::move(reordered);
    return {};
  });
}

}  // namespace pelko::commands::hosts
