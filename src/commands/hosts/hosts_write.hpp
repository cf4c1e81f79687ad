#pragma once
// This program's writes of the configured hosts file, marked in the write
// record from before the file may change until they are settled, so that a
// crash in between is repaired by the next start-up load instead of being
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
storage::HostsWriteAccess hosts_write_access(AppState& state);

class HostsWriteMark {
 public:
  // Records that a write of `hosts_path` begins. Error: the record's write.
  static model::HostsResult<HostsWriteMark> begin(const storage::AppPaths& paths, std::string hosts_path);

  // Records that the file holds `bytes` as this program left it.
  model::HostsResult<void> settle(std::string_view bytes);
  // The file was not changed after all: the record goes back to what it was.
  model::HostsResult<void> cancel();

 private:
  HostsWriteMark(const storage::AppPaths& paths, std::string hosts_path, std::optional<storage::HostsWriteRecord> before)
      : paths_(&paths), hosts_path_(std::move(hosts_path)), before_(std::move(before)) {}
  const storage::AppPaths* paths_;
  std::string hosts_path_;
  std::optional<storage::HostsWriteRecord> before_;
};

// Records that the file at `hosts_path` holds `bytes`, read by this program.
model::HostsResult<void> record_hosts_read(const storage::AppPaths& paths, const std::string& hosts_path,
                                           std::string_view bytes);

}  // namespace pelko::commands::hosts
