/*
 * Checks the JSON text that to_json writes for entries, groups, group manifests, app config,
 * backup info and plain strings, in both compact and pretty styles. Fields appear in a fixed
 * order. Strings escape quotes, backslashes and control characters below 0x20, but leave 0x7f and
 * non-ASCII text as they are. The optional file name is left out when unset, and an unset check
 * time is written as null. The last test holds the count from JsonWriter's counting mode to the
 * exact length to_json produces.
 */
#include "model/json_forms.hpp"

#include <gtest/gtest.h>

namespace pelko::model {
namespace {

constexpr std::string_view entry_id = "0f8e7d6c-5b4a-4392-8170-6a5b4c3d2e1f";
const Timestamp created(1740816930, 250'000'000);  // 2025-03-01T08:15:30.250Z
const Timestamp updated(1740816931, 0);            // 2025-03-01T08:15:31Z

// Every test entry shares one id and a hostname with a quote and a backslash, so escaping is
// always exercised.
HostEntry entry(std::string_view comment, bool enabled) {
  return HostEntry{*Uuid::parse(entry_id), "127.0.0.1", "a\"b\\c", comment, enabled};
}

TEST(JsonForms, CompactEntryAndGroupInFieldOrder) {
  EXPECT_EQ(to_json(entry("", true), json::Style::Compact),
            R"({"id":"0f8e7d6c-5b4a-4392-8170-6a5b4c3d2e1f","ip":"127.0.0.1","hostname":"a\"b\\c","comment":"","enabled":true})");
  // The group's file name is not part of its JSON form.
  HostGroup group{"g1", "Dev\n\x01", false, {}, created, updated, "not-written.hosts"};
  EXPECT_EQ(to_json(group, json::Style::Compact),
            R"({"id":"g1","name":"Dev\n\u0001","enabled":false,"entries":[],"createdAt":"2025-03-01T08:15:30.250Z","updatedAt":"2025-03-01T08:15:31Z"})");
  group.entries = {entry("x", false), entry("", true)};
  const std::string text = to_json(std::vector<HostGroup>{group}, json::Style::Compact);
  // Compact output has no spaces anywhere, even inside nested entries.
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_NE(text.find(R"("entries":[{"id":)"), std::string::npos);
  EXPECT_NE(text.find(R"("comment":"x","enabled":false},{"id")"), std::string::npos);
}

TEST(JsonForms, PrettyManifestAndEmptyList) {
  // The last member here is the optional file name, left empty.
  std::vector<GroupMeta> metas{{"g1", "名前", true, created, updated, {}}};
  EXPECT_EQ(to_json(metas, json::Style::Pretty),
            "[\n"
            "  {\n"
            "    \"id\": \"g1\",\n"
            "    \"name\": \"名前\",\n"
            "    \"enabled\": true,\n"
            "    \"createdAt\": \"2025-03-01T08:15:30.250Z\",\n"
            "    \"updatedAt\": \"2025-03-01T08:15:31Z\"\n"
            "  }\n"
            "]");
  // An empty list prints as [] with no line breaks.
  EXPECT_EQ(to_json(std::vector<GroupMeta>{}, json::Style::Pretty), "[]");
  // Once set, fileName is written after updatedAt, which then gains a comma.
  metas[0].file_name = "名前~2.hosts";
  EXPECT_NE(to_json(metas, json::Style::Pretty).find("    \"updatedAt\": \"2025-03-01T08:15:31Z\",\n"
                                                     "    \"fileName\": \"名前~2.hosts\"\n  }"),
            std::string::npos);
}

TEST(JsonForms, ConfigWithAndWithoutCheckTime) {
  // The defaults keep the given hosts path and fill in the other fields.
  AppConfig config = AppConfig::defaults("/etc/hosts");
  config.install_id = "id-1";
  EXPECT_EQ(to_json(config, json::Style::Compact),
            R"({"hostsPath":"/etc/hosts","autoSave":false,"theme":"system","locale":"zh-CN","flushDnsOnSave":true,)"
            R"("activeGroupId":"","shortcutToggleWindow":"Alt+H","installId":"id-1","lastUpdateCheckAt":null,)"
            R"("minUpdateCheckIntervalSeconds":3600})");
  config.last_update_check_at = updated;
  // The largest u64 value is written in full digits rather than as a float.
  config.min_update_check_interval_seconds = 18446744073709551615ULL;
  EXPECT_EQ(to_json(config, json::Style::Pretty),
            "{\n"
            "  \"hostsPath\": \"/etc/hosts\",\n"
            "  \"autoSave\": false,\n"
            "  \"theme\": \"system\",\n"
            "  \"locale\": \"zh-CN\",\n"
            "  \"flushDnsOnSave\": true,\n"
            "  \"activeGroupId\": \"\",\n"
            "  \"shortcutToggleWindow\": \"Alt+H\",\n"
            "  \"installId\": \"id-1\",\n"
            "  \"lastUpdateCheckAt\": \"2025-03-01T08:15:31Z\",\n"
            "  \"minUpdateCheckIntervalSeconds\": 18446744073709551615\n"
            "}");
}

TEST(JsonForms, BackupInfoAndText) {
  EXPECT_EQ(to_json(BackupInfo{"hosts_1.bak", "/b/hosts_1.bak", "2025-03-01 16:15:30", 42}, json::Style::Compact),
            R"({"name":"hosts_1.bak","path":"/b/hosts_1.bak","modified":"2025-03-01 16:15:30","size":42})");
  // A tab is escaped but 0x7f is not.
  EXPECT_EQ(to_json(std::string("line\tone\x7f"), json::Style::Compact), "\"line\\tone\x7f\"");
}

// to_json sizes its buffer by counting first; a count that drifts from the writer would make
// every large reply grow and copy again.
TEST(JsonForms, CountingWriterCountsWhatTheWriterWrites) {
  HostGroup group{"g\"1", "Dev\n\x01\x1f", true, {entry("tab\there", true), entry("", false)}, created, updated, {}};
  const AppConfig config{};
  for (const auto style : {json::Style::Compact, json::Style::Pretty}) {
    // The counter runs write_json in counting mode, and its total must equal the bytes that
    // to_json actually produces.
    const auto check = [&](const auto& value) {
      json::JsonWriter counter(style);
      write_json(counter, value);
      EXPECT_EQ(counter.counted(), to_json(value, style).size()) << to_json(value, style);
    };
    check(std::vector<HostGroup>{group, group});
    check(group.entries);
    check(std::vector<HostGroup>{});
    check(to_group_metas({group}));
    check(config);
    // Short escapes, 0x7f and multi-byte text test the per-character counts.
    check(std::string("\b\f\r\\\x7f名前"));
  }
}

}  // namespace
}  // namespace pelko::model
