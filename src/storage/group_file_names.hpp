#pragma once
// Which file in the data folder holds which group's entries.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/host_group.hpp"

namespace pelko::storage {

// Each of " * / : < > ? \ | becomes "_"; everything else stays.
std::string sanitize_file_name(std::string_view name);

// sanitize_file_name(name) followed by ".hosts".
std::string plain_file_name(std::string_view group_name);

// The group's recorded file name, or else its plain one.
std::string group_file_name(const model::HostGroup& group);

// Whether the store may use `file_name` in its data folder: a plain name ending in
// ".hosts", no "/" or NUL, short enough for the file system.
bool is_usable_file_name(std::string_view file_name);

// The key under which two file names are the same file on a file system that
// ignores letter case: the Unicode full case folding of the name.
std::string file_name_key(std::string_view file_name);

// Gives every group a file of its own. Groups keep the file name they have,
// first come first served in list order; a group whose name is taken by an
// earlier one (equal ignoring case) or unusable gets a distinct name
// "<name>~N.hosts", recorded in `file_name`. The `newcomer` (a group just added
// or renamed) yields to all others and may drop a recorded name it no longer
// needs. A group that has to choose a name takes none of `reserved`: files of
// the store on disk, which must keep their content until no manifest names
// them. Returns the positions of the other groups whose file name changed:
// their entries now belong in a new file, which the caller writes.
std::vector<std::size_t> assign_file_names(std::vector<model::HostGroup>& groups,
                                           std::optional<std::size_t> newcomer = std::nullopt,
                                           const std::vector<std::string>& reserved = {});

// Gives each group of a list made anew a file of its own, in list order, none
// of them one of `reserved`.
void assign_new_file_names(std::vector<model::HostGroup>& groups, const std::vector<std::string>& reserved);

// Gives a group with a recorded name its plain one back where no group's file
// is that (equal ignoring case) and the file system accepts it. Returns their
// positions: their entries now belong in the plain file, which the caller writes.
std::vector<std::size_t> take_back_plain_names(std::vector<model::HostGroup>& groups);

}  // namespace pelko::storage
