#pragma once
// Reading a hosts file and applying the group list to one.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "platform/files.hpp"

namespace pelko::storage {

// The bytes of the hosts file at `path` and the text that is parsed from them
// (the bytes without a leading byte-order mark). Anything but a regular file
// is refused without blocking; the bytes must be UTF-8.
struct HostsText {
  std::string bytes;
  std::string_view text() const;
};
platform::IoResult<HostsText> read_hosts_text(const std::string& path);

// Parses the hosts file at `path`, or at `system_hosts_path` when no path is given.
// Errors: "Hosts file not found: {path}", "{path}: {system text}", and parse_hosts' own.
model::HostsResult<std::vector<model::HostGroup>> load_hosts_file(const std::optional<std::string>& path,
                                                                  std::string_view system_hosts_path);

// Writes render_hosts(groups) to `path` when the file's content differs,
// after copying the old content to `path` + ".bak" (replaced, never written
// through a link). The file is replaced whole (platform::replace_file, which
// stages in `staging_folder` where it must), so a failed write leaves its
// previous bytes. True when it wrote. `write_lock` (AppState::hosts_write_lock)
// is held for the whole read-compare-copy-write, so applies to one file never
// interleave. Errors: "{path}: {}" (read, then write), "Backup failed: {}".
model::HostsResult<bool> apply_hosts(const std::vector<model::HostGroup>& groups, const std::string& path,
                                     const std::filesystem::path& staging_folder, std::mutex& write_lock);

}  // namespace pelko::storage
