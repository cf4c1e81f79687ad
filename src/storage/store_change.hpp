#pragma once
// Changes of the group store that touch more than one file, made so that a
// crash at any point leaves the old store or the new one, never a mix: the new
// group files are written under names that the manifest on disk does not use,
// then the manifest that names them, and only then are the files removed that
// only the old manifest named. The files a change writes or removes are
// recorded in data/store-change.json before the first of them is touched, so
// that the next start-up load can finish or undo a change a crash cut short by
// removing the files that the manifest in place does not name.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::storage {

using GroupFileWriter = std::function<model::HostsResult<void>(const model::HostGroup&)>;

// Replaces the store whose manifest names the files `stored` (stored_file_names)
// by `groups`: writes the files of the groups at `written` with `write` (by
// default write_group_file), none of which may be one of `stored`, then the
// manifest, then removes the files of `stored` that no group uses any more.
// The first failure is returned; a change that fails before its manifest is
// written is undone by the next start-up load. A record that cannot be written
// fails the change before any file is touched. Errors: those of ensure_data_dir,
// "Write store-change.json: {}", those of the writes.
model::HostsResult<void> change_store(const AppPaths& paths, const std::vector<std::string>& stored,
                                      const std::vector<model::HostGroup>& groups,
                                      const std::vector<std::size_t>& written, const GroupFileWriter& write = {});

// Finishes or undoes a change that a crash cut short: of the files it recorded,
// those that the manifest on disk does not name are removed, then the record.
// With a manifest that cannot be read nothing is removed; what cannot be
// removed now is tried again by the next call.
void settle_store_change(const AppPaths& paths);

}  // namespace pelko::storage
