#pragma once
// A program folder with config.json and an HTTPS update service on loopback
// whose certificate authority the settings trust in place of the built-in roots.

#include <gtest/gtest.h>

#include <chrono>

#include "features/update/service/service_settings.hpp"
#include "features/update/support/loopback_https_server.hpp"
#include "model/app_config.hpp"
#include "storage/app_paths.hpp"
#include "storage/config_file.hpp"
#include "support/file_helpers.hpp"
#include "support/temp_dir.hpp"

namespace pelko::testing {

inline constexpr const char* test_api_key = "00112233445566778899aabbccddeeff0011223344556677";
inline constexpr const char* test_install_id = "5f0c2a8e-3b7d-4c1e-9a6f-2d8b4e7c1a90";
inline constexpr const char* test_download_page = "https://downloads.example.test/pelkohost.html";

class UpdateFixture : public ::testing::Test {
 protected:
  UpdateFixture() {
    write_bytes(dir / "ca.pem", authority.certificate_pem());
    settings.update_host = server.host();
    settings.download_host = "downloads.example.test";
    settings.api_key = test_api_key;
    settings.trusted_ca_file = dir / "ca.pem";
    // Ample for a loopback exchange on a loaded machine; the stall tests set their own.
    settings.time_limit = std::chrono::seconds(10);
    server.reply(200, "OK", R"({"data":{"ok":true}})");
  }

  // A configuration as config.json would hold it, with a known install id.
  model::AppConfig config_with(std::optional<model::Timestamp> last_check, std::uint64_t interval) const {
    auto config = model::AppConfig::defaults(paths.system_hosts_path);
    config.install_id = test_install_id;
    config.last_update_check_at = last_check;
    config.min_update_check_interval_seconds = interval;
    return config;
  }

  void store(const model::AppConfig& config) const { ASSERT_TRUE(storage::write_config(paths, config).has_value()); }
  std::string config_bytes() const { return read_bytes(paths.config_file()); }

  static model::Timestamp now_plus(std::chrono::milliseconds offset) {
    const auto now = model::Timestamp::now();
    const std::int64_t nanos = static_cast<std::int64_t>(now.subsec_nanos()) +
                               std::chrono::duration_cast<std::chrono::nanoseconds>(offset).count();
    const std::int64_t carry = nanos >= 0 ? nanos / 1'000'000'000 : -((-nanos + 999'999'999) / 1'000'000'000);
    return {now.unix_seconds() + carry, static_cast<std::uint32_t>(nanos - carry * 1'000'000'000)};
  }

  TempDir dir;
  storage::AppPaths paths{dir.path(), (dir / "hosts").string()};
  TestAuthority authority{"Pelko Test CA"};
  LoopbackHttpsServer server{authority};
  features::update::ServiceSettings settings;
};

}  // namespace pelko::testing
