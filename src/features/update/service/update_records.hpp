#pragma once
// What the update check sends to the service, reads back, and answers the page with.

#include <cstdint>
#include <optional>
#include <string>

namespace pelko::features::update {

struct UpdateCheckEnv {
  std::string os;
  std::string os_version;
  std::string locale;
};

struct UpdateCheckRequest {
  std::string product;
  std::string app_version;
  std::uint64_t version_code = 0;
  std::string install_id;
  std::string channel;
  UpdateCheckEnv env;
};

// The newest build the service offers.
struct UpdateLatest {
  std::string version;
  std::uint64_t version_code = 0;
  std::string changelog;
  bool force_update = false;
};

struct UpdatePolicy {
  std::uint64_t min_check_interval_seconds = 0;
};

struct UpdateExtra {
  std::optional<std::string> update_url = std::nullopt;
};

struct UpdateApiData {
  bool ok = false;
  std::optional<UpdateLatest> latest = std::nullopt;
  std::optional<UpdatePolicy> policy = std::nullopt;
  std::optional<UpdateExtra> extra = std::nullopt;
};

// The envelope of the service's reply.
struct UpdateApiResponse {
  UpdateApiData data;
};

// The reply of `check_update` to the page.
struct UpdateCheckResult {
  bool checked = false;
  bool has_update = false;
  std::optional<std::string> latest_version = std::nullopt;
  std::optional<std::uint64_t> latest_version_code = std::nullopt;
  std::optional<std::string> changelog = std::nullopt;
  bool force_update = false;
  std::optional<std::string> update_url = std::nullopt;
  std::uint64_t min_check_interval_seconds = 0;

  friend bool operator==(const UpdateCheckResult&, const UpdateCheckResult&) = default;
};

}  // namespace pelko::features::update
