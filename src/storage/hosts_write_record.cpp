#include "storage/hosts_write_record.hpp"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/files.hpp"
#include "storage/group_store.hpp"

namespace pelko::storage {
namespace {

constexpr std::string_view record_name = "hosts-write.json";

std::filesystem::path record_path(const AppPaths& paths) { return paths.data_dir() / record_name; }

model::HostsError record_error(std::string_view action, const platform::IoError& error) {
  return model::HostsError::write_hosts_file(std::string(action) + " " + std::string(record_name) + ": " + error.text());
}

}  // namespace

std::string content_digest(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 15];
  return text + "-" + std::to_string(bytes.size());
}

std::optional<HostsWriteRecord> read_hosts_write_record(const AppPaths& paths) {
  const auto text = platform::read_file(record_path(paths));
  if (!text) return std::nullopt;
  const auto value = nlohmann::json::parse(*text, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  const auto path = value.find("path");
  const auto digest = value.find("digest");
  const auto pending = value.find("pending");
  if (path == value.end() || !path->is_string() || digest == value.end() || !digest->is_string() ||
      pending == value.end() || !pending->is_boolean()) {
    return std::nullopt;
  }
  return HostsWriteRecord{path->get<std::string>(), digest->get<std::string>(), pending->get<bool>()};
}

model::HostsResult<void> write_hosts_write_record(const AppPaths& paths, const HostsWriteRecord& record) {
  if (auto folder = ensure_data_dir(paths); !folder) return folder;
  const nlohmann::json value = {{"path", record.path}, {"digest", record.digest}, {"pending", record.pending}};
  // Replacement marks keep a path that is not UTF-8 from stopping the write.
  const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  if (auto written = platform::write_file_atomic(record_path(paths), text); !written) {
    return std::unexpected(record_error("Write", written.error()));
  }
  return {};
}

model::HostsResult<void> remove_hosts_write_record(const AppPaths& paths) {
  if (!platform::path_exists(record_path(paths))) return {};
  if (auto removed = platform::remove_file(record_path(paths)); !removed) {
    return std::unexpected(record_error("Delete", removed.error()));
  }
  return {};
}

}  // namespace pelko::storage
