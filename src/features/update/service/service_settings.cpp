/*
 * Builds the update service's settings from values fixed at build time, each overridden by a
 * same-named environment variable, and checks them before any exchange. A host must be a bare name
 * or IPv4 address, or a bracketed IPv6 address, with an optional port. The key must be a
 * fixed-length lowercase hexadecimal string. configuration_fault reports only the first failing
 * field, in the order update host, download host, key.
 */
#include "features/update/service/service_settings.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

// Set by the build from its cache variables of the same names.
#ifndef PELKO_UPDATE_HOST
#error "PELKO_UPDATE_HOST must be defined by the build"
#endif
#ifndef PELKO_DOWNLOAD_HOST
#error "PELKO_DOWNLOAD_HOST must be defined by the build"
#endif
#ifndef PELKO_UPDATE_API_KEY
#error "PELKO_UPDATE_API_KEY must be defined by the build"
#endif

namespace pelko::features::update {
namespace {

constexpr std::size_t api_key_length = 48;

// A value the environment has set wins even when it is empty; only an unset variable falls back to
// the build's text.
std::string from_environment_or(const platform::EnvironmentLookup& environment, std::string_view name,
                                std::string_view built_in) {
  auto value = environment(name);
  return value ? std::move(*value) : std::string(built_in);
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The five-digit cap keeps from_chars within range, and the whole text must parse: "80a" and "+80"
// fail, and "0" or "70000" fall outside 1 to 65535.
bool is_valid_port(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return false;
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  return error == std::errc() && end == digits.data() + digits.size() && port >= 1 && port <= 65535;
}

// A host name or IPv4 address, or an IPv6 address in brackets, with an optional
// ":port". Nothing else may reach the URL: no user part, path, query or fragment.
bool is_valid_host(std::string_view host) {
  std::string_view name = host;
  std::string_view port;
  if (host.starts_with('[')) {
    const auto close = host.find(']');
    // A close at index 1 means empty brackets, "[]". The contents only need hex digits of either
    // case, colons and dots; their arrangement is not checked.
    if (close == std::string_view::npos || close == 1) return false;
    const auto inside = host.substr(1, close - 1);
    if (!std::ranges::all_of(inside, [](char c) { return is_lower_hex(c) || (c >= 'A' && c <= 'F') || c == ':' || c == '.'; })) {
      return false;
    }
    const auto rest = host.substr(close + 1);
    if (rest.empty()) return true;
    if (!rest.starts_with(':')) return false;
    return is_valid_port(rest.substr(1));
  }
  // Outside brackets the first colon splits name from port, so "a:b:c" yields port "b:c", which
  // fails the digit check.
  if (const auto colon = host.find(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    port = host.substr(colon + 1);
    if (!is_valid_port(port)) return false;
  }
  // Only a leading dot or hyphen is refused; dots and hyphens elsewhere, trailing ones included,
  // pass.
  return !name.empty() && !name.starts_with('.') && !name.starts_with('-') && std::ranges::all_of(name, is_name_char);
}

bool is_valid_api_key(std::string_view key) {
  return key.size() == api_key_length && std::ranges::all_of(key, is_lower_hex);
}

}  // namespace

ServiceSettings service_settings_from_build(const platform::EnvironmentLookup& environment) {
  ServiceSettings settings;
  settings.update_host = from_environment_or(environment, "PELKO_UPDATE_HOST", PELKO_UPDATE_HOST);
  settings.download_host = from_environment_or(environment, "PELKO_DOWNLOAD_HOST", PELKO_DOWNLOAD_HOST);
  settings.api_key = from_environment_or(environment, "PELKO_UPDATE_API_KEY", PELKO_UPDATE_API_KEY);
  return settings;
}

// Looks only at the built-in value, so an environment override cannot change the answer.
bool build_configures_update_host() { return !std::string_view(PELKO_UPDATE_HOST).empty(); }

std::optional<std::string> configuration_fault(const ServiceSettings& settings) {
  constexpr std::string_view prefix = "No update service is configured: ";
  if (!is_valid_host(settings.update_host)) return std::string(prefix) + "the update host is missing or malformed";
  if (!is_valid_host(settings.download_host)) {
    return std::string(prefix) + "the download host is missing or malformed";
  }
  if (!is_valid_api_key(settings.api_key)) return std::string(prefix) + "the API key is missing or malformed";
  return std::nullopt;
}

}  // namespace pelko::features::update
