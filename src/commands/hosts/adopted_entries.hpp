#pragma once
// The active group's entries once it takes over a hosts file edited outside the program.

#include <vector>

#include "model/host_entry.hpp"

namespace pelko::commands::hosts {

// The file's entries in order, then the group's switched-off entries whose address and
// host name the file does not hold. The file never shows switched-off entries, so
// without them the take-over would drop every entry the user had only switched off.
std::vector<model::HostEntry> adopted_entries(std::vector<model::HostEntry>&& file_entries,
                                              std::vector<model::HostEntry>&& group_entries);

}  // namespace pelko::commands::hosts
