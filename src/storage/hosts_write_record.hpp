#pragma once
// What this program last knew of a hosts file, kept in data/hosts-write.json:
// the digest of the bytes it last wrote there or read from there, and whether
// a write of it has begun and not been settled. With it the start-up load
// tells this program's own writes, finished or cut short by a crash, from
// edits made by someone else.

#include <optional>
#include <string>
#include <string_view>

#include "model/hosts_error.hpp"
#include "storage/app_paths.hpp"

namespace pelko::storage {

struct HostsWriteRecord {
  std::string path;    // the hosts path as configured
  std::string digest;  // content_digest of the bytes last written or read
  bool pending = false;  // a write began and was not settled
  // Of a pending write: the digest of the file's bytes when it began (none: there was no
  // file), the digest of the text it writes, which is kept beside the record (empty in a
  // record from before texts were kept), whether that text is the store's rendering
  // rather than a copy of another file, and the group a copy (a restore) switches on.
  // Of a settled record, `to` is `digest` while the file's text is kept beside it.
  std::optional<std::string> from{};
  std::string to{};
  bool rendered = true;
  std::optional<std::string> activates{};
};

// A 64-bit FNV-1a digest of the bytes with their length, as hexadecimal text.
std::string content_digest(std::string_view bytes);

// The record, or none when it is missing or unreadable.
std::optional<HostsWriteRecord> read_hosts_write_record(const AppPaths& paths);

// Writes the record whole (atomically), creating the data folder when needed.
// A settled record without `to` drops the kept text.
// Errors: those of ensure_data_dir; "Write hosts-write.json: {}".
model::HostsResult<void> write_hosts_write_record(const AppPaths& paths, const HostsWriteRecord& record);

// Removes the record and the kept text; a missing one is no error. Error: "Delete hosts-write.json: {}".
model::HostsResult<void> remove_hosts_write_record(const AppPaths& paths);

// Keeps the text a write is about to write beside the record, whole (atomically).
// Errors: those of ensure_data_dir; "Write hosts-write.txt: {}".
model::HostsResult<void> keep_hosts_write_text(const AppPaths& paths, std::string_view text);

// The kept text when it is the one `record` writes, or for a settled record the one the
// file held; none otherwise.
std::optional<std::string> kept_hosts_write_text(const AppPaths& paths, const HostsWriteRecord& record);

}  // namespace pelko::storage
