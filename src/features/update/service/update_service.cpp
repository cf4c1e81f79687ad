/*
 * Runs one update check. It validates the settings, reads the stored state, and then either
 * returns a throttled result or posts a request and records the outcome. A failure in reading,
 * posting, parsing or storing ends the check with that error, so a failed exchange leaves the
 * stored last-check time unchanged. The path-based overload wraps config.json in a
 * ConfigFileUpdateState and runs the same steps.
 */
#include "features/update/service/update_service.hpp"

#include "features/update/service/https_exchange.hpp"
#include "features/update/service/os_version.hpp"
#include "features/update/service/reply_reader.hpp"
#include "features/update/service/request_writer.hpp"
#include "features/update/service/throttle.hpp"
#include "pelko_product_version.h"
#include "platform/unicode_space.hpp"
#include "features/update/service/config_file_update_state.hpp"

namespace pelko::features::update {
namespace {

constexpr std::string_view product_id = "pelkohost";
constexpr std::string_view app_version = PELKO_VERSION_TEXT;
// The build's own version code: a reply counts as newer only when its code is above this.
constexpr std::uint64_t own_version_code = 2;
constexpr std::string_view release_channel = "stable";
constexpr std::string_view download_page_path = "/pelkohost.html";

// A throttled result has checked and has_update false and every optional empty, and carries only
// the interval in force.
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
    // A changelog made only of whitespace stays null instead of showing as empty text.
    if (!platform::trim(latest.changelog).empty()) result.changelog = latest.changelog;
    // The latest fields are reported even when ok is false, but has_update needs both ok and a
    // higher code. With own code 2, a reply code of 3 gives true and 2 gives false.
    result.has_update = data.ok && latest.version_code > own_version_code;
  }
  result.min_check_interval_seconds = interval_seconds;
  return result;
}

}  // namespace

model::HostsResult<UpdateCheckResult> run_update_check(UpdateState& state, bool force, const ServiceSettings& settings) {
  if (auto fault = configuration_fault(settings)) return std::unexpected(model::HostsError::network(std::move(*fault)));

  auto read = state.read();
  if (!read) return std::unexpected(std::move(read.error()));
  model::AppConfig& working = *read;
  const model::Timestamp now = model::Timestamp::now();
  // Forcing skips the throttle, and a state with no recorded last check is never throttled.
  if (!force && working.last_update_check_at &&
      is_throttled(now, *working.last_update_check_at, working.min_update_check_interval_seconds)) {
    if (auto stored = state.refresh(); !stored) return std::unexpected(std::move(stored.error()));
    return throttled_result(working.min_update_check_interval_seconds);
  }

  const std::string body = write_request_json(build_request(working.install_id, working.locale));
  auto reply_body = post_update_check(settings, body);
  if (!reply_body) return std::unexpected(std::move(reply_body.error()));
  auto reply = read_update_response(*reply_body);
  if (!reply) return std::unexpected(model::HostsError::network("Parse update response: " + reply.error()));

  const UpdateApiData& data = reply->data;
  if (data.policy) {
    working.min_update_check_interval_seconds = accepted_interval(data.policy->min_check_interval_seconds);
  }
  // The recorded time is taken before the request is sent, not when the reply arrives.
  working.last_update_check_at = now;
  if (auto stored = state.store(working); !stored) return std::unexpected(std::move(stored.error()));
  return checked_result(data, working.min_update_check_interval_seconds, settings);
}

model::HostsResult<UpdateCheckResult> run_update_check(const storage::AppPaths& paths, std::string_view locale,
                                                       bool force, const ServiceSettings& settings,
                                                       const StoredConfigHandler& on_stored) {
  ConfigFileUpdateState state(paths, std::string(locale), on_stored);
  return run_update_check(state, force, settings);
}

}  // namespace pelko::features::update
