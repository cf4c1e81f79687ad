#pragma once
// Reading a hosts file and applying the group list to one.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/host_group.hpp"
#include "model/hosts_error.hpp"
#include "platform/file_rights.hpp"
#include "platform/files.hpp"

namespace pelko::storage {

// Ends the text of a hosts-file error where the system refused access.
inline constexpr std::string_view administrator_rights_note = "; administrator rights are needed";

// The bytes of the hosts file at `path` and the text that is parsed from them
// (the bytes without a leading byte-order mark). Anything but a regular file
// is refused without blocking; the bytes must be UTF-8.
struct HostsText {
  std::string bytes;
  std::string_view text() const;
};
platform::IoResult<HostsText> read_hosts_text(const std::string& path,
                                              const std::optional<platform::FileIdentity>& rights = std::nullopt);

// Parses bytes read from the file at `path` as a hosts file is parsed.
// Errors: "{path}: {system text}" when they are not UTF-8, and parse_hosts' own.
model::HostsResult<std::vector<model::HostGroup>> parse_hosts_bytes(std::string_view path, std::string bytes);

// Parses the hosts file at `path`, or at `system_hosts_path` when no path is given.
// Errors: "Hosts file not found: {path}", "{path}: {system text}", and parse_hosts' own.
model::HostsResult<std::vector<model::HostGroup>> load_hosts_file(const std::optional<std::string>& path,
                                                                  std::string_view system_hosts_path);

// Where a hosts file is written from, and the lock that keeps its writes apart.
struct HostsWriteAccess {
  // Holds the staged text where the hosts file's folder takes no new files.
  std::filesystem::path staging_folder;
  // AppState::hosts_write_lock: held across each apply and each undo, so that
  // writes of one file never interleave.
  std::mutex& lock;
  // Whose rights the hosts file is read and written with (AppPaths::rights_for); the text kept
  // before a write is kept with the process's own.
  std::optional<platform::FileIdentity> rights = std::nullopt;
};

// Runs under the write lock once a hosts file is about to change, with its bytes
// before (none: there is no file) and the text that replaces them; an error stops
// the write before the file is touched. Empty: nothing to run.
using BeforeHostsWrite =
    std::function<model::HostsResult<void>(const std::optional<std::string>& previous, std::string_view text)>;

// What an apply replaced, so that a command whose later writes fail can put it back.
struct AppliedHosts {
  std::string path;
  bool changed = false;
  std::string text;                          // what the file holds now
  std::optional<std::string> previous;       // its bytes before; none: it did not exist
  std::optional<std::string> previous_copy;  // the rolling copy's bytes before; none: there was none
};

// Writes render_hosts(groups) to `path` when the file's content differs,
// after `before_write` and after copying the old content to `path` + ".bak"
// (replaced, never written through a link). The file is replaced whole
// (platform::replace_file), so a failed write leaves its previous bytes.
// Errors: "{path}: {}" (read, then write), before_write's, "Backup failed: {path}.bak: {}";
// each "{path}: {}" followed by administrator_rights_note where the system refused access.
model::HostsResult<AppliedHosts> apply_hosts(const std::vector<model::HostGroup>& groups, const std::string& path,
                                             const HostsWriteAccess& access, const BeforeHostsWrite& before_write = {});

// Writes `text` to the hosts file at `path` whole, as apply does, without a
// rolling copy and whatever the file holds, after `before_write` (its error
// carries its detail). A file that exists but cannot be read is not written.
// A failure of the file's own read or write names it: "{path}: {system text}".
platform::IoResult<void> write_hosts_text(const std::string& path, std::string_view text,
                                          const HostsWriteAccess& access, const BeforeHostsWrite& before_write = {});

// Puts back what a changed apply replaced: the file's previous bytes (or no
// file), after `before_write` when bytes are put back, and the previous
// rolling copy. Errors: "{path}: {}", before_write's.
model::HostsResult<void> undo_apply(const AppliedHosts& applied, const HostsWriteAccess& access,
                                    const BeforeHostsWrite& before_write = {});

}  // namespace pelko::storage
