/*
 * Reads an application configuration from a JSON value, starting from the defaults built from the
 * system hosts path. A table of ten fields binds each JSON key to a member of that configuration
 * and a reader for its type. read_struct walks the value against the table and fills the members
 * it finds, so any field the value lacks keeps its default.
 */
#include <array>

#include "model/json/struct_reader.hpp"
#include "model/json/value_readers.hpp"
#include "storage/config_file.hpp"

namespace pelko::storage {

model::json::ReadResult<model::AppConfig> read_app_config(const model::json::Value& value,
                                                           std::string_view system_hosts_path) {
  using namespace model::json;
  model::AppConfig config = model::AppConfig::defaults(std::string(system_hosts_path));
  const std::array<Field, 10> fields{{
      {"hostsPath", true, into(config.hosts_path, read_string)},
      {"autoSave", true, into(config.auto_save, read_bool)},
      {"theme", true, into(config.theme, read_string)},
      {"locale", true, into(config.locale, read_string)},
      {"flushDnsOnSave", true, into(config.flush_dns_on_save, read_bool)},
      {"activeGroupId", false, into(config.active_group_id, read_string)},
      {"shortcutToggleWindow", false, into(config.shortcut_toggle_window, read_string)},
      {"installId", false, into(config.install_id, read_string)},
      {"lastUpdateCheckAt", false, into(config.last_update_check_at, read_optional_timestamp)},
      {"minUpdateCheckIntervalSeconds", false, into(config.min_update_check_interval_seconds, read_u64)},
  }};
  // extra_values_policy takes its decision from the value itself. On any failure the partly filled
  // configuration is dropped and only the error is returned.
  if (auto read = read_struct(value, "struct AppConfig", fields, extra_values_policy(value)); !read) {
    return std::unexpected(std::move(read.error()));
  }
  return config;
}

}  // namespace pelko::storage
