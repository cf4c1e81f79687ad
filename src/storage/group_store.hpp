#pragma once
// The group list on disk: data/manifest.json for the groups, one hosts-format
// file per group for its entries. No state of its own; every call works on disk.
// Which file is whose: group_file_names.hpp (call assign_file_names whenever a
// group is added or renamed and after the list is rebuilt). A change of more
// than one file goes through store_change.hpp.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"
#include "storage/group_file_names.hpp"

namespace pelko::storage {

// Creates the data folder and its missing parents; an existing entry of that name is left alone.
// Error: "Create data dir: {}".
model::HostsResult<void> ensure_data_dir(const AppPaths& paths);

// The data folder joined with group_file_name(group).
std::filesystem::path group_file_path(const AppPaths& paths, const model::HostGroup& group);

bool manifest_exists(const AppPaths& paths);

// Whether the store may be written: a manifest that exists but cannot be read
// would be replaced by a list that lacks its groups, so every write below
// refuses with the load's error ("Read manifest.json: {}", "Parse manifest.json: {}")
// and writes nothing while it stands.
model::HostsResult<void> check_manifest_readable(const AppPaths& paths);

// Writes the list's GroupMeta records as manifest.json, whole. Error: "Write manifest.json: {}".
model::HostsResult<void> save_manifest(const AppPaths& paths, const std::vector<model::HostGroup>& groups);

// Writes render_entries of the group's entries to its file, whole. Error: "Write {name}.hosts: {}".
model::HostsResult<void> write_group_file(const AppPaths& paths, const model::HostGroup& group);

// Writes the renamed group's entries to its file under its new name; the old
// file is left to the store change. Error: "Rename {old name}.hosts → {new name}.hosts: {}".
model::HostsResult<void> write_renamed_group_file(const AppPaths& paths, const model::HostGroup& renamed,
                                                  std::string_view old_name);

// The file of each group the manifest on disk names, in its order; none without
// a manifest. Errors: those of load_groups for the manifest.
model::HostsResult<std::vector<std::string>> stored_file_names(const AppPaths& paths);

// The stored groups in manifest order with their entries (fresh ids), or
// nothing when there is no manifest. Errors: "Read manifest.json: {}",
// "Parse manifest.json: {}", "Read {name}.hosts: {}", and parse_hosts' own.
model::HostsResult<std::optional<std::vector<model::HostGroup>>> load_groups(const AppPaths& paths);

}  // namespace pelko::storage
