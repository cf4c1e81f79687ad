#include "storage/hosts_file.hpp"

#include "parser/hosts_parser.hpp"
#include "platform/files.hpp"

namespace pelko::storage {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::string path_message(std::string_view path, const platform::IoError& error) {
  return std::string(path) + ": " + error.text();
}

}  // namespace

std::string_view HostsText::text() const {
  std::string_view all = bytes;
  if (all.starts_with(byte_order_mark)) all.remove_prefix(byte_order_mark.size());
  return all;
}

platform::IoResult<HostsText> read_hosts_text(const std::string& path) {
  auto bytes = platform::read_text_file(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return HostsText{std::move(*bytes)};
}

model::HostsResult<std::vector<model::HostGroup>> load_hosts_file(const std::optional<std::string>& path,
                                                                  std::string_view system_hosts_path) {
  const std::string file = path ? *path : std::string(system_hosts_path);
  if (!platform::path_exists(file)) return std::unexpected(model::HostsError::read_hosts_file("Hosts file not found: " + file));
  auto read = read_hosts_text(file);
  if (!read) return std::unexpected(model::HostsError::read_hosts_file(path_message(file, read.error())));
  return parser::parse_hosts(read->text());
}

model::HostsResult<bool> apply_hosts(const std::vector<model::HostGroup>& groups, const std::string& path,
                                     const std::filesystem::path& staging_folder, std::mutex& write_lock) {
  const std::string rendered = parser::render_hosts(groups);
  std::lock_guard hold(write_lock);
  if (platform::path_exists(path)) {
    auto current = platform::read_text_file(path);
    if (!current) return std::unexpected(model::HostsError::read_hosts_file(path_message(path, current.error())));
    if (*current == rendered) return false;
    if (auto copied = platform::copy_file_content(path, path + ".bak"); !copied) {
      return std::unexpected(model::HostsError::write_hosts_file("Backup failed: " + copied.error().text()));
    }
  }
  if (auto written = platform::replace_file(path, rendered, staging_folder); !written) {
    return std::unexpected(model::HostsError::write_hosts_file(path_message(path, written.error())));
  }
  return true;
}

}  // namespace pelko::storage
