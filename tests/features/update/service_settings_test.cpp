/*
 * Checks how update-service settings are built from the build values and a substitute environment
 * lookup, and which settings configuration_fault rejects. The first two tests pass
 * service_settings_from_build a lookup backed by a map. The parameterised suite builds
 * ServiceSettings directly. It expects either no fault, or a message that starts with a fixed
 * phrase, names the faulty part and never repeats the key.
 */
#include "features/update/service/service_settings.hpp"

#include <gtest/gtest.h>

#include <map>

namespace pelko::features::update {
namespace {

// Forty-eight lowercase hex characters, made of three runs of 0 to f. It is the key shape that
// every accepting case below uses.
const std::string valid_key = "0123456789abcdef0123456789abcdef0123456789abcdef";

// The returned lookup owns its map through the move, so it stays usable after the caller's
// argument is gone. An unknown name gives nullopt and a known one gives a copy of its value.
platform::EnvironmentLookup environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(ServiceSettings, EnvironmentReplacesTheBuildValues) {
  const auto settings = service_settings_from_build(environment({{"PELKO_UPDATE_HOST", "updates.example.test:8443"},
                                                                 {"PELKO_DOWNLOAD_HOST", "get.example.test"},
                                                                 {"PELKO_UPDATE_API_KEY", valid_key}}));
  EXPECT_EQ(settings.update_host, "updates.example.test:8443");
  EXPECT_EQ(settings.download_host, "get.example.test");
  EXPECT_EQ(settings.api_key, valid_key);
  // With no variable for them, no CA file is set and the time limit stays at 8000 ms.
  EXPECT_FALSE(settings.trusted_ca_file);
  EXPECT_EQ(settings.time_limit, std::chrono::milliseconds(8000));
  EXPECT_EQ(configuration_fault(settings), std::nullopt);
}

TEST(ServiceSettings, WithoutEnvironmentTheBuildValuesStand) {
  const auto settings = service_settings_from_build(environment({}));
  // This build's cache variables are empty, so nothing is configured.
  EXPECT_EQ(settings.update_host.empty(), !build_configures_update_host());
  // The two outcomes are tied: a build without an update host yields both an empty host and a
  // fault.
  EXPECT_EQ(configuration_fault(settings).has_value(), !build_configures_update_host());
}

// One row of the fault table: the name becomes the test suffix, and the three strings fill the
// settings under test.
struct SettingsCase {
  const char* name;
  const char* update_host;
  const char* download_host;
  const char* key;
  const char* fault;  // the part named in the fault, or nullptr
};

class ConfigurationFault : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ConfigurationFault, NamesWhatIsMissingWithoutShowingTheKey) {
  const auto& c = GetParam();
  // The designated initialisers leave trusted_ca_file and time_limit at their defaults, which
  // these cases do not vary.
  const ServiceSettings settings{.update_host = c.update_host, .download_host = c.download_host, .api_key = c.key};
  const auto fault = configuration_fault(settings);
  if (c.fault == nullptr) {
    EXPECT_EQ(fault, std::nullopt);
    return;
  }
  ASSERT_TRUE(fault);
  EXPECT_TRUE(fault->starts_with("No update service is configured")) << *fault;
  EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
  // The empty-key case is skipped because find of an empty string matches at position 0, which
  // would fail this check for every such fault.
  if (!std::string_view(c.key).empty()) {
    EXPECT_EQ(fault->find(c.key), std::string::npos);
  }
}

// The same 48-character key as valid_key, under a short name for the table rows.
const char* const k = "0123456789abcdef0123456789abcdef0123456789abcdef";

// The lambda turns each case's name field into the test-name suffix. The rows show the host rule:
// a port must be 1 to 65535 and not empty, and a bracketed IPv6 literal is accepted. A path, query
// or user part is rejected. A key one character short (47), with uppercase letters, or ending in a
// line break is rejected.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigurationFault,
    ::testing::Values(
        SettingsCase{"Complete", "updates.example.test", "get.example.test", k, nullptr},
        SettingsCase{"HostWithPort", "127.0.0.1:65535", "get.example.test", k, nullptr},
        SettingsCase{"BracketedIpv6", "[::1]:8443", "get.example.test", k, nullptr},
        SettingsCase{"NoHost", "", "get.example.test", k, "update host"},
        SettingsCase{"HostWithPath", "evil.test/x?", "get.example.test", k, "update host"},
        SettingsCase{"HostWithUser", "user@updates.example.test", "get.example.test", k, "update host"},
        SettingsCase{"PortZero", "updates.example.test:0", "get.example.test", k, "update host"},
        SettingsCase{"PortTooLarge", "updates.example.test:65536", "get.example.test", k, "update host"},
        SettingsCase{"EmptyPort", "updates.example.test:", "get.example.test", k, "update host"},
        SettingsCase{"NoDownloadHost", "updates.example.test", "", k, "download host"},
        SettingsCase{"NoKey", "updates.example.test", "get.example.test", "", "API key"},
        SettingsCase{"KeyTooShort", "updates.example.test", "get.example.test",
                     "0123456789abcdef0123456789abcdef0123456789abcde", "API key"},
        SettingsCase{"KeyUppercase", "updates.example.test", "get.example.test",
                     "0123456789ABCDEF0123456789abcdef0123456789abcdef", "API key"},
        SettingsCase{"KeyWithLineBreak", "updates.example.test", "get.example.test",
                     "0123456789abcdef0123456789abcdef0123456789abcde\n", "API key"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace pelko::features::update
