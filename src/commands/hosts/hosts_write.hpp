#pragma once
// This program's writes of the configured hosts file, marked in the write
// record from before the file may change until they are settled, so that a
// crash in between is finished by the next start-up load instead of being
// taken for an edit made outside the program.

#include <optional>
#include <string>
#include <string_view>

#include "commands/hosts/app_state.hpp"
#include "model/hosts_error.hpp"
#include "storage/hosts_file.hpp"
#include "storage/hosts_write_record.hpp"

namespace pelko::commands::hosts {

// Where and under which lock the state's hosts files are written.
storage::HostsWriteAccess hosts_write_access(AppState& state, std::string_view hosts_path);

// What a marked write puts in the file: the store's rendering, or a copy of another file.
enum class WrittenText { Rendered, Copied };

class HostsWriteMark {
 public:
  // Nothing is recorded until the write begins.
  HostsWriteMark(const storage::AppPaths& paths, std::string hosts_path, WrittenText written);
  HostsWriteMark(const HostsWriteMark&) = delete;
  HostsWriteMark& operator=(const HostsWriteMark&) = delete;

  // To be run as the file is about to change from `previous` (none: no file) to
  // `text`: keeps the text beside the record, then marks the write pending.
  model::HostsResult<void> begin(const std::optional<std::string>& previous, std::string_view text);
  // `begin` in the form the hosts-file writers take.
  storage::BeforeHostsWrite before_write();
  // Of a copy (a restore): the group it switches on, so that a load after a crash can tell
  // whether the store change went through.
  void activating(std::string group_id) { activates_ = std::move(group_id); }

  // Records that the file holds `bytes` as this program left it.
  model::HostsResult<void> settle(std::string_view bytes);
  // The file was not changed after all: the record goes back to what it was.
  model::HostsResult<void> cancel();

 private:
  const storage::AppPaths* paths_;
  std::string hosts_path_;
  WrittenText written_;
  std::optional<storage::HostsWriteRecord> before_;
  std::optional<std::string> activates_;
  std::string kept_;  // the digest of the text kept as the write began
  bool begun_ = false;
};

// Records that the file at `hosts_path` holds `bytes`, read by this program, and keeps
// them beside the record: the next load tells lines changed outside from its own by them.
model::HostsResult<void> record_hosts_read(const storage::AppPaths& paths, const std::string& hosts_path,
                                           std::string_view bytes);

}  // namespace pelko::commands::hosts
