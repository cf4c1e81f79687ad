/*
 * Judges from the write record whether the hosts file's bytes came from someone else and, as a
 * hook run before a hosts write, copies such a file into a new backup and remembers its name. The
 * record is read once at construction.
 */
#include "commands/hosts/outside_edit_backup.hpp"

#include "commands/hosts/backup_folder.hpp"
#include "platform/lossy_utf8.hpp"

namespace pelko::commands::hosts {

bool changed_outside(const std::optional<storage::HostsWriteRecord>& record, std::string_view hosts_path,
                     std::string_view bytes) {
  if (!record || record->path != hosts_path) return false;
  const std::string digest = storage::content_digest(bytes);
  if (digest == record->digest) return false;
  // A pending write may have left its starting or its ending text; only a digest matching neither
  // is foreign: from A, to B, file holding C counts as changed.
  return !record->pending || (digest != record->from && digest != record->to);
}

OutsideEditBackup::OutsideEditBackup(const storage::AppPaths& paths, std::string hosts_path)
    : paths_(&paths), hosts_path_(std::move(hosts_path)), known_(storage::read_hosts_write_record(paths)) {}

storage::BeforeHostsWrite OutsideEditBackup::before(storage::BeforeHostsWrite next) {
  // The hook captures this, so the object must outlive it.
  return [this, next = std::move(next)](const std::optional<std::string>& previous,
                                        std::string_view text) -> model::HostsResult<void> {
    // A failed backup returns its error without calling next.
    if (auto kept = keep(previous); !kept) return kept;
    if (!next) return {};
    return next(previous, text);
  };
}

model::HostsResult<void> OutsideEditBackup::keep(const std::optional<std::string>& previous) {
  if (!previous || !changed_outside(known_, hosts_path_, *previous)) return {};
  auto made = copy_to_new_backup(*paths_, hosts_path_);
  if (!made) {
    return std::unexpected(model::HostsError::write_hosts_file("Keeping the outside edit as a backup: " + made.error().detail()));
  }
  made_ = platform::to_lossy_utf8(made->filename().native());
  return {};
}

}  // namespace pelko::commands::hosts
