#include "commands/hosts/adopted_entries.hpp"

#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "parser/hosts_parser.hpp"

namespace pelko::commands::hosts {
namespace {

using model::HostEntry;

// A line of a hosts file: the entry's text and whether it is switched on (not commented out).
std::string line_of(const HostEntry& entry) { return (entry.enabled ? "1" : "0") + parser::entry_line(entry); }

using LineCounts = std::unordered_map<std::string, std::size_t>;

// The group's entries by their text, switched on or off, in group order.
class EntriesByText {
 public:
  explicit EntriesByText(const std::vector<HostEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) positions_[parser::entry_line(entries[i])].push_back(i);
  }
  // The next entry of that text not handed out yet.
  std::optional<std::size_t> take(const std::string& text) {
    const auto found = positions_.find(text);
    if (found == positions_.end()) return std::nullopt;
    std::size_t& next = taken_[text];
    if (next == found->second.size()) return std::nullopt;
    return found->second[next++];
  }
  const std::vector<std::size_t>* all(const std::string& text) const {
    const auto found = positions_.find(text);
    return found == positions_.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> positions_;
  std::unordered_map<std::string, std::size_t> taken_;
};

// Switches off, for each switched-on line of `removed`, as many switched-on entries of its text.
bool switch_off_removed(std::vector<HostEntry>& group, const EntriesByText& by_text, const LineCounts& removed) {
  bool changed = false;
  for (const auto& [line, count] : removed) {
    if (count == 0 || !line.starts_with('1')) continue;
    const auto* positions = by_text.all(line.substr(1));
    if (positions == nullptr) continue;
    std::size_t left = count;
    for (const std::size_t i : *positions) {
      if (left == 0) break;
      if (!group[i].enabled) continue;
      group[i].enabled = false;
      --left;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

bool adopt_hosts_file_changes(std::vector<HostEntry>& group_entries, std::vector<HostEntry>&& file_entries,
                              const std::optional<std::vector<HostEntry>>& base) {
  std::vector<HostEntry> switched_on;
  if (!base) {
    for (const HostEntry& entry : group_entries) {
      if (entry.enabled) switched_on.push_back(entry);
    }
  }
  const std::vector<HostEntry>& before = base ? *base : switched_on;

  // What is left of the base once the file's lines are taken out of it was removed outside.
  LineCounts remaining;
  for (const HostEntry& entry : before) ++remaining[line_of(entry)];
  std::vector<bool> added(file_entries.size(), false);
  for (std::size_t i = 0; i < file_entries.size(); ++i) {
    auto found = remaining.find(line_of(file_entries[i]));
    if (found != remaining.end() && found->second > 0) {
      --found->second;
    } else {
      added[i] = true;
    }
  }

  EntriesByText by_text(group_entries);
  bool changed = switch_off_removed(group_entries, by_text, remaining);

  // after[0] goes in front, after[i + 1] after the group's entry i.
  std::vector<std::vector<HostEntry>> after(group_entries.size() + 1);
  std::size_t anchor = 0;
  bool inserted = false;
  for (std::size_t i = 0; i < file_entries.size(); ++i) {
    HostEntry& entry = file_entries[i];
    if (const auto held = by_text.take(parser::entry_line(entry))) {
      anchor = *held + 1;
      if (added[i] && entry.enabled && !group_entries[*held].enabled) {
        group_entries[*held].enabled = true;
        changed = true;
      }
    } else if (added[i]) {
      after[anchor].push_back(std::move(entry));
      inserted = true;
    }
  }
  if (!inserted) return changed;

  std::vector<HostEntry> merged;
  merged.reserve(group_entries.size() + file_entries.size());
  const auto take_in = [&](std::vector<HostEntry>& lines) {
    merged.insert(merged.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  };
  take_in(after[0]);
  for (std::size_t i = 0; i < group_entries.size(); ++i) {
    merged.push_back(std::move(group_entries[i]));
    take_in(after[i + 1]);
  }
  group_entries = std::move(merged);
  return true;
}

}  // namespace pelko::commands::hosts
