#pragma once
// Where the update check goes, what it trusts and how long it waits.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/environment.hpp"

namespace pelko::features::update {

inline constexpr std::chrono::milliseconds default_exchange_time_limit{8000};

struct ServiceSettings {
  std::string update_host;    // "updates.example.com" or "updates.example.com:8443"
  std::string download_host;  // host of the default download page
  std::string api_key;        // 48 lowercase hexadecimal digits; never logged, shown or written
  // PEM certificates that replace the built-in roots (the development server's --update-ca).
  std::optional<std::filesystem::path> trusted_ca_file = std::nullopt;
  // Bounds the whole exchange: connect, TLS handshake, request, reply headers and body.
  std::chrono::milliseconds time_limit = default_exchange_time_limit;
};

// The build's values (PELKO_UPDATE_HOST, PELKO_DOWNLOAD_HOST, PELKO_UPDATE_API_KEY),
// each replaced by the environment variable of the same name when that is set.
ServiceSettings service_settings_from_build(const platform::EnvironmentLookup& environment);

// Whether the build itself names an update host (the page shows the online check only then).
bool build_configures_update_host();

// Why the settings cannot reach a service (a missing or malformed host or key),
// or none when they can. The text never contains the key.
std::optional<std::string> configuration_fault(const ServiceSettings& settings);

}  // namespace pelko::features::update
