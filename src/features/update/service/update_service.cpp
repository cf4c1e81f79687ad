#include "features/update/service/update_service.hpp"

#include "features/update/service/https_exchange.hpp"
#include "features/update/service/os_version.hpp"
#include "features/update/service/reply_reader.hpp"
#include "features/update/service/request_writer.hpp"
#include "features/update/service/throttle.hpp"
#include "pelko_product_version.h"
#include "platform/unicode_space.hpp"
#include "storage/config_file.hpp"

namespace pelko::features::update {
namespace {

constexpr std::string_view product_id = "pelkohost";
constexpr std::string_view app_version = PELKO_VERSION_TEXT;
constexpr std::uint64_t own_version_code = 2;
constexpr std::string_view release_channel = "stable";
constexpr std::string_view download_page_path = "/pelkohost.html";

UpdateCheckResult throttled_result(std::uint64_t interval_seconds) {
  UpdateCheckResult result;
  result.min_check_interval_seconds = interval_seconds;
  return result;
}

UpdateCheckRequest build_request(std::string install_id, std::string_view locale) {
  return UpdateCheckRequest{
      .product = std::string(product_id),
      .app_version = std::string(app_version),
      .version_code = own_version_code,
      .install_id = std::move(install_id),
      .channel = std::string(release_channel),
      .env = UpdateCheckEnv{.os = std::string(operating_system_name()),
                            .os_version = probe_os_version(),
                            .locale = std::string(locale)},
  };
}

UpdateCheckResult checked_result(const UpdateApiData& data, std::uint64_t interval_seconds,
                                 const ServiceSettings& settings) {
  UpdateCheckResult result;
  result.checked = true;
  if (data.extra && data.extra->update_url) {
    result.update_url = *data.extra->update_url;
  } else {
    result.update_url = "https://" + settings.download_host + std::string(download_page_path);
  }
  if (data.latest) {
    const UpdateLatest& latest = *data.latest;
    result.latest_version = latest.version;
    result.latest_version_code = latest.version_code;
    result.force_update = latest.force_update;
    if (!platform::trim(latest.changelog).empty()) result.changelog = latest.changelog;
    result.has_update = data.ok && latest.version_code > own_version_code;
  }
  result.min_check_interval_seconds = interval_seconds;
  return result;
}

// Puts the check's three values over what config.json holds now, so that a
// settings save made during the exchange survives.
// The file and whoever mirrors it in memory change in one step under the file lock.
model::HostsResult<void> store_check(const storage::AppPaths& paths, const model::AppConfig& checked,
                                     const StoredConfigHandler& on_stored) {
  return storage::with_config_file_lock(paths, [&]() -> model::HostsResult<void> {
    model::AppConfig current = storage::load_config_while_locked(paths);
    current.install_id = checked.install_id;
    current.last_update_check_at = checked.last_update_check_at;
    current.min_update_check_interval_seconds = checked.min_update_check_interval_seconds;
    if (auto written = storage::write_config(paths, current); !written) return written;
    on_stored(current);
    return {};
  });
}

model::HostsResult<void> read_back(const storage::AppPaths& paths, const StoredConfigHandler& on_stored) {
  return storage::with_config_file_lock(paths, [&]() -> model::HostsResult<void> {
    on_stored(storage::load_config_while_locked(paths));
    return {};
  });
}

}  // namespace

model::HostsResult<UpdateCheckResult> run_update_check(const storage::AppPaths& paths, std::string_view locale,
                                                       bool force, const ServiceSettings& settings,
                                                       const StoredConfigHandler& on_stored) {
  if (auto fault = configuration_fault(settings)) return std::unexpected(model::HostsError::network(std::move(*fault)));

  model::AppConfig working = storage::load_config(paths);
  const model::Timestamp now = model::Timestamp::now();
  if (!force && working.last_update_check_at &&
      is_throttled(now, *working.last_update_check_at, working.min_update_check_interval_seconds)) {
    if (auto stored = read_back(paths, on_stored); !stored) return std::unexpected(std::move(stored.error()));
    return throttled_result(working.min_update_check_interval_seconds);
  }

  const std::string body = write_request_json(build_request(working.install_id, locale));
  auto reply_body = post_update_check(settings, body);
  if (!reply_body) return std::unexpected(std::move(reply_body.error()));
  auto reply = read_update_response(*reply_body);
  if (!reply) return std::unexpected(model::HostsError::network("Parse update response: " + reply.error()));

  const UpdateApiData& data = reply->data;
  if (data.policy) {
    working.min_update_check_interval_seconds = accepted_interval(data.policy->min_check_interval_seconds);
  }
  working.last_update_check_at = now;
  if (auto stored = store_check(paths, working, on_stored); !stored) return std::unexpected(std::move(stored.error()));
  return checked_result(data, working.min_update_check_interval_seconds, settings);
}

}  // namespace pelko::features::update
