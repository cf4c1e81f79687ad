/*
 * Pins the exact JSON text of the update request and of the result handed on, character for
 * character, including key order, escaping and how empty optionals appear.
 */
#include <gtest/gtest.h>

#include "features/update/service/request_writer.hpp"
#include "features/update/service/result_writer.hpp"

namespace pelko::features::update {
namespace {

TEST(RequestWriter, CompactWithKeysInOrderAndTextsEscaped) {
  const UpdateCheckRequest request{
      .product = "pelkohost",
      .app_version = "1.2.0",
      .version_code = 2,
      .install_id = "5f0c2a8e-3b7d-4c1e-9a6f-2d8b4e7c1a90",
      .channel = "stable",
      .env = {.os = "Linux", .os_version = "6.1.0", .locale = "zh-CN \"\\\n\x01中"},
  };
  EXPECT_EQ(write_request_json(request),
            "{\"product\":\"pelkohost\",\"app_version\":\"1.2.0\",\"version_code\":2,"
            "\"install_id\":\"5f0c2a8e-3b7d-4c1e-9a6f-2d8b4e7c1a90\",\"channel\":\"stable\","
            "\"env\":{\"os\":\"Linux\",\"os_version\":\"6.1.0\",\"locale\":\"zh-CN \\\"\\\\\\n\\u0001中\"}}");
}

TEST(ResultWriter, WritesEveryKeyWithNullForEmptyOptionals) {
  // A default result with only the interval set still writes every key, with bools as false and
  // empty optionals as null.
  UpdateCheckResult throttled;
  throttled.min_check_interval_seconds = 3600;
  EXPECT_EQ(write_result_json(throttled),
            "{\"checked\":false,\"hasUpdate\":false,\"latestVersion\":null,\"latestVersionCode\":null,"
            "\"changelog\":null,\"forceUpdate\":false,\"updateUrl\":null,\"minCheckIntervalSeconds\":3600}");

  // The largest 64-bit code is printed with all its digits. The empty URL is written as "" rather
  // than null, so a present-but-empty value stays distinct from an absent one.
  const UpdateCheckResult full{
      .checked = true,
      .has_update = true,
      .latest_version = "1.3.0",
      .latest_version_code = 18446744073709551615ull,
      .changelog = " \"new\" ",
      .force_update = true,
      .update_url = "",
      .min_check_interval_seconds = 60,
  };
  EXPECT_EQ(write_result_json(full),
            "{\"checked\":true,\"hasUpdate\":true,\"latestVersion\":\"1.3.0\","
            "\"latestVersionCode\":18446744073709551615,\"changelog\":\" \\\"new\\\" \",\"forceUpdate\":true,"
            "\"updateUrl\":\"\",\"minCheckIntervalSeconds\":60}");
}

}  // namespace
}  // namespace pelko::features::update
