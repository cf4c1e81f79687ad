#pragma once
// A write of the hosts file that a crash cut short: told from someone else's
// edit of the file and finished by the start-up load, without reading the file
// as text (a cut can fall inside a character).

#include <optional>
#include <string>
#include <vector>

#include "commands/hosts/app_state.hpp"
#include "model/host_group.hpp"
#include "storage/hosts_write_record.hpp"

namespace pelko::commands::hosts {

struct CutHostsWrite {
  storage::HostsWriteRecord record;
  std::optional<std::string> file;  // the file's bytes; none: there is no file
  std::optional<std::string> kept;  // the text the write was writing; none in a record from before texts were kept
};

// The pending write of `record` when the hosts file holds a state that write
// passes through: the bytes it began from, a beginning of the text it writes
// (an in-place write cuts the file first) or that text whole. None when
// nothing is pending, or when someone else has changed the file since: that
// is an outside edit like any other.
std::optional<CutHostsWrite> own_cut_hosts_write(const storage::AppPaths& paths,
                                                 const std::optional<storage::HostsWriteRecord>& record);

// Finishes the write: the file gets what the loaded `groups` render to, so that
// it agrees with the store whichever side of its store writes the command was
// cut on; only a copied text (a restore) whose store change was made, so that
// the store no longer renders what the file began from, is written as kept.
// Failing, the write stays pending and the next load tries again.
void finish_cut_hosts_write(AppState& state, const CutHostsWrite& cut, const std::vector<model::HostGroup>& groups);

}  // namespace pelko::commands::hosts
