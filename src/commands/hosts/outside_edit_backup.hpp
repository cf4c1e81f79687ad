#pragma once
// A hosts file that someone else changed since this program last read or wrote
// it is kept as a backup before a write of the store replaces it: the rolling
// copy alone would lose that text at the next changed write.

#include <optional>
#include <string>
#include <string_view>

#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"
#include "storage/hosts_file.hpp"
#include "storage/hosts_write_record.hpp"

namespace pelko::commands::hosts {

// Whether `bytes`, found in the file at `hosts_path`, are other than what `record` says this
// program last left or found there (a write left pending began from or wrote either of two
// texts). Without a record of that path nothing is known, and nothing counts as changed.
bool changed_outside(const std::optional<storage::HostsWriteRecord>& record, std::string_view hosts_path,
                     std::string_view bytes);

class OutsideEditBackup {
 public:
  // What this program last knew of the file is read now, before the write begins.
  OutsideEditBackup(const storage::AppPaths& paths, std::string hosts_path);
  OutsideEditBackup(const OutsideEditBackup&) = delete;
  OutsideEditBackup& operator=(const OutsideEditBackup&) = delete;

  // Runs before `next` as the file is about to change: copies a file changed outside into the
  // backups folder. A failed copy stops the write with "Keeping the outside edit as a backup: {}"
  // followed by the copy's error.
  storage::BeforeHostsWrite before(storage::BeforeHostsWrite next);

  // The file name of the backup made; none when the file was not changed outside.
  const std::optional<std::string>& made() const { return made_; }

 private:
  model::HostsResult<void> keep(const std::optional<std::string>& previous);

  const storage::AppPaths* paths_;
  std::string hosts_path_;
  std::optional<storage::HostsWriteRecord> known_;
  std::optional<std::string> made_;
};

}  // namespace pelko::commands::hosts
