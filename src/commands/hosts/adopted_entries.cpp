#include "commands/hosts/adopted_entries.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <unordered_set>

namespace pelko::commands::hosts {
namespace {

using model::HostEntry;

struct NamedAddress {
  std::string_view ip;
  std::string_view hostname;
  friend bool operator==(const NamedAddress&, const NamedAddress&) = default;
};

struct NamedAddressHash {
  std::size_t operator()(const NamedAddress& key) const {
    const std::hash<std::string_view> hash;
    return hash(key.ip) * 31 + hash(key.hostname);
  }
};

NamedAddress named_address(const HostEntry& entry) { return {entry.ip(), entry.hostname()}; }

// The switched-off entries of the group that the file does not hold, moved out of the group.
std::vector<HostEntry> switched_off_beyond(const std::vector<HostEntry>& file_entries,
                                           std::vector<HostEntry>& group_entries) {
  std::unordered_set<NamedAddress, NamedAddressHash> in_file;
  in_file.reserve(file_entries.size());
  for (const HostEntry& entry : file_entries) in_file.insert(named_address(entry));
  std::vector<HostEntry> kept;
  for (HostEntry& entry : group_entries) {
    if (!entry.enabled && !in_file.contains(named_address(entry))) kept.push_back(std::move(entry));
  }
  return kept;
}

}  // namespace

std::vector<HostEntry> adopted_entries(std::vector<HostEntry>&& file_entries, std::vector<HostEntry>&& group_entries) {
  // The usual group has none switched off, and a blocklist's file needs no index then.
  const bool any_off = std::ranges::any_of(group_entries, [](const HostEntry& entry) { return !entry.enabled; });
  if (!any_off) return std::move(file_entries);
  auto kept = switched_off_beyond(file_entries, group_entries);
  file_entries.insert(file_entries.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  return std::move(file_entries);
}

}  // namespace pelko::commands::hosts
