/*
 * Keeps, in the data folder, a JSON record of what the program last knew of a hosts file, plus a
 * kept copy of a text beside it. Reading is lenient: a missing, malformed or wrongly typed
 * required key gives no record, while optional keys of the wrong type are skipped. The kept text
 * is tied to the record only through content_digest: it is handed back only when its digest equals
 * the record's `to`, so a text kept for some other write is never taken for this one.
 */
#include "storage/hosts_write_record.hpp"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/files.hpp"
#include "storage/group_store.hpp"

namespace pelko::storage {
namespace {

constexpr std::string_view record_name = "hosts-write.json";
constexpr std::string_view text_name = "hosts-write.txt";

std::filesystem::path record_path(const AppPaths& paths) { return paths.data_dir() / record_name; }
std::filesystem::path text_path(const AppPaths& paths) { return paths.data_dir() / text_name; }

// Every failure here becomes a write-hosts-file error, e.g. ("Delete", "hosts-write.json", e)
// gives "Delete hosts-write.json: " then e's text.
model::HostsError file_error(std::string_view action, std::string_view name, const platform::IoError& error) {
  return model::HostsError::write_hosts_file(std::string(action) + " " + std::string(name) + ": " + error.text());
}

// A kept text that no record names is only clutter.
void drop_kept_text(const AppPaths& paths) {
  // The removal's result is ignored: a leftover text is returned only when a record's `to` matches
  // its digest.
  if (platform::path_exists(text_path(paths))) (void)platform::remove_file(text_path(paths));
}

}  // namespace

std::string content_digest(std::string_view bytes) {
  // Each byte is XORed in before the multiply; unsigned 64-bit overflow wraps, so no masking is
  // needed.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills from the last digit backwards, four bits at a time, so the text is zero-padded: a hash
  // of 0x1f becomes "000000000000001f".
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 15];
  // The length suffix tells apart colliding hashes of different sizes; three bytes end in "-3".
  return text + "-" + std::to_string(bytes.size());
}

std::optional<HostsWriteRecord> read_hosts_write_record(const AppPaths& paths) {
  const auto text = platform::read_file(record_path(paths));
  if (!text) return std::nullopt;
  // Without exceptions, malformed JSON yields a discarded value, which is not an object, so it
  // reads as no record.
  const auto value = nlohmann::json::parse(*text, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  const auto path = value.find("path");
  const auto digest = value.find("digest");
  const auto pending = value.find("pending");
  if (path == value.end() || !path->is_string() || digest == value.end() || !digest->is_string() ||
      pending == value.end() || !pending->is_boolean()) {
    return std::nullopt;
  }
  HostsWriteRecord record{.path = path->get<std::string>(), .digest = digest->get<std::string>(), .pending = pending->get<bool>()};
  if (const auto from = value.find("from"); from != value.end() && from->is_string()) record.from = from->get<std::string>();
  if (const auto to = value.find("to"); to != value.end() && to->is_string()) record.to = to->get<std::string>();
  if (const auto rendered = value.find("rendered"); rendered != value.end() && rendered->is_boolean()) {
    record.rendered = rendered->get<bool>();
  }
  if (const auto activates = value.find("activates"); activates != value.end() && activates->is_string()) {
    record.activates = activates->get<std::string>();
  }
  return record;
}

model::HostsResult<void> write_hosts_write_record(const AppPaths& paths, const HostsWriteRecord& record) {
  if (auto folder = ensure_data_dir(paths); !folder) return folder;
  nlohmann::json value = {{"path", record.path}, {"digest", record.digest}, {"pending", record.pending}};
  if (record.pending) {
    // None is written as null; on reading, null is not a string, so `from` comes back as none.
    value["from"] = record.from ? nlohmann::json(*record.from) : nlohmann::json(nullptr);
    value["to"] = record.to;
    value["rendered"] = record.rendered;
    if (record.activates) value["activates"] = *record.activates;
  } else if (!record.to.empty()) {
    value["to"] = record.to;
  }
  // Replacement marks keep a path that is not UTF-8 from stopping the write.
  const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  if (auto written = platform::write_file_atomic(record_path(paths), text); !written) {
    return std::unexpected(file_error("Write", record_name, written.error()));
  }
  // Dropped only after the new record is on disk, so a failed record write leaves the old record's
  // text in place.
  if (!record.pending && record.to.empty()) drop_kept_text(paths);
  return {};
}

model::HostsResult<void> remove_hosts_write_record(const AppPaths& paths) {
  if (platform::path_exists(record_path(paths))) {
    if (auto removed = platform::remove_file(record_path(paths)); !removed) {
      return std::unexpected(file_error("Delete", record_name, removed.error()));
    }
  }
  drop_kept_text(paths);
  return {};
}

model::HostsResult<void> keep_hosts_write_text(const AppPaths& paths, std::string_view text) {
  if (auto folder = ensure_data_dir(paths); !folder) return folder;
  if (auto written = platform::write_file_atomic(text_path(paths), text); !written) {
    return std::unexpected(file_error("Write", text_name, written.error()));
  }
  return {};
}

std::optional<std::string> kept_hosts_write_text(const AppPaths& paths, const HostsWriteRecord& record) {
  auto text = platform::read_file(text_path(paths));
  // An empty `to` or a digest mismatch gives none.
  if (!text || record.to.empty() || content_digest(*text) != record.to) return std::nullopt;
  return std::move(*text);
}

}  // namespace pelko::storage
