#pragma once
// The active group once it takes in what someone else changed in the hosts file.

#include <optional>
#include <vector>

#include "model/host_entry.hpp"

namespace pelko::commands::hosts {

// Takes into the group's entries what the hosts file's entries changed since `base`, the
// entries of the file as this program last wrote or read it: a line the file added is taken
// in (after the entry of the file line before it, or a switched-off entry of that line is
// switched on); a switched-on line of `base` that the file no longer holds switches the
// group's entry of that line off. An entry stored since (typed, added, edited) stays as it
// is, and none is ever removed. Without a base the group's switched-on entries stand in for
// it: every line the file lacks is switched off. Returns whether the group changed.
bool adopt_hosts_file_changes(std::vector<model::HostEntry>& group_entries, std::vector<model::HostEntry>&& file_entries,
                              const std::optional<std::vector<model::HostEntry>>& base);

}  // namespace pelko::commands::hosts
