/*
 * Builds the access used for hosts-file writes and carries a HostsWriteMark through one write.
 * Construction reads the existing record. begin, which before_write hands to the writer, keeps the
 * text and writes a pending record. settle or cancel then closes the write. settle writes a record
 * naming the file's digest. cancel puts back the record read at construction, removes the record
 * when there was none, and does nothing when begin never ran. record_hosts_read records a read in
 * the same form, without a pending stage.
 */
#include "commands/hosts/hosts_write.hpp"

namespace pelko::commands::hosts {

storage::HostsWriteAccess hosts_write_access(AppState& state, std::string_view hosts_path) {
  return storage::HostsWriteAccess{state.paths().data_dir(), state.hosts_write_lock(), state.paths().rights_for(hosts_path)};
}

HostsWriteMark::HostsWriteMark(const storage::AppPaths& paths, std::string hosts_path, WrittenText written)
    : paths_(&paths), hosts_path_(std::move(hosts_path)), written_(written), before_(storage::read_hosts_write_record(paths)) {}

model::HostsResult<void> HostsWriteMark::begin(const std::optional<std::string>& previous, std::string_view text) {
  // The text first: a pending record always finds the text it names.
  if (auto kept = storage::keep_hosts_write_text(*paths_, text); !kept) return kept;
  // While the write is pending, the digest of the earlier record is carried over; with no earlier
  // record it is left empty.
  storage::HostsWriteRecord pending{.path = hosts_path_, .digest = before_ ? before_->digest : std::string(), .pending = true};
  // With no previous file there is no from digest.
  if (previous) pending.from = storage::content_digest(*previous);
  pending.to = storage::content_digest(text);
  pending.rendered = written_ == WrittenText::Rendered;
  pending.activates = activates_;
  if (auto written = storage::write_hosts_write_record(*paths_, pending); !written) return written;
  // Set only after the record is written, so a failed begin leaves begun_ false and cancel does
  // nothing.
  kept_ = pending.to;
  begun_ = true;
  return {};
}

storage::BeforeHostsWrite HostsWriteMark::before_write() {
  return [this](const std::optional<std::string>& previous, std::string_view text) { return begin(previous, text); };
}

model::HostsResult<void> HostsWriteMark::settle(std::string_view bytes) {
  const std::string digest = storage::content_digest(bytes);
  // The text kept as the write began, or without a write the one kept before, is the
  // file's text when its digest is: kept again, the file would be written twice.
  const bool kept = begun_ ? kept_ == digest : before_ && before_->path == hosts_path_ && before_->to == digest;
  // The record's to names the digest only when the kept text matches the bytes; otherwise it is
  // left empty.
  return storage::write_hosts_write_record(*paths_,
                                           {.path = hosts_path_, .digest = digest, .to = kept ? digest : std::string()});
}

model::HostsResult<void> HostsWriteMark::cancel() {
  if (!begun_) return {};
  if (!before_) return storage::remove_hosts_write_record(*paths_);
  return storage::write_hosts_write_record(*paths_, *before_);
}

model::HostsResult<void> record_hosts_read(const storage::AppPaths& paths, const std::string& hosts_path,
                                           std::string_view bytes) {
  // As in begin, the bytes are kept before the record names their digest.
  if (auto kept = storage::keep_hosts_write_text(paths, bytes); !kept) return kept;
  const std::string digest = storage::content_digest(bytes);
  return storage::write_hosts_write_record(paths, {.path = hosts_path, .digest = digest, .to = digest});
}

}  // namespace pelko::commands::hosts
