/*
 * Checks how command names and arguments reach handlers. A name matches only as its exact whole
 * lowercase text. A failed argument binding is rejected with the key, the command and a cause in
 * one message. Replies are compact JSON text. Each test uses a fresh TestApp in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include "support/test_app.hpp"

namespace pelko::lib {
namespace {

TEST(Dispatch, NamesMatchWholeAndExactly) {
  testing::TempDir dir;
  testing::TestApp app(dir.path());
  // A case change, a trailing space, a prefix, a partial word and the empty name all miss.
  for (const char* name : {"Get_config", "get_config ", "get_", "flush", "", "GET_CONFIG"}) {
    EXPECT_FALSE(app.call(name).handled) << name;
  }
  EXPECT_TRUE(app.call("get_config").handled);
}

TEST(Dispatch, BindingErrorsNameKeyCommandAndCause) {
  testing::TempDir dir;
  testing::TestApp app(dir.path());
  struct Case {
    std::string command;
    nlohmann::json args;
    std::string expected;
  };
  // An array in place of an object counts as a missing key, just like an empty object. A wrong
  // type names what was found. A config array is read by position, so eleven items are refused as
  // too many.
  const Case cases[] = {
      {"open_external_url", nlohmann::json::object(),
       "rejected: invalid args `url` for command `open_external_url`: command open_external_url missing required key url"},
      {"open_external_url", nlohmann::json::array({"https://a.example"}),
       "rejected: invalid args `url` for command `open_external_url`: command open_external_url missing required key url"},
      {"open_external_url", {{"url", 1}},
       "rejected: invalid args `url` for command `open_external_url`: invalid type: integer `1`, expected a string"},
      {"open_external_url", {{"url", nullptr}},
       "rejected: invalid args `url` for command `open_external_url`: invalid type: null, expected a string"},
      {"save_config", {{"config", nlohmann::json::object()}},
       "rejected: invalid args `config` for command `save_config`: missing field `hostsPath`"},
      {"save_config", {{"config", "x"}},
       "rejected: invalid args `config` for command `save_config`: invalid type: string \"x\", expected struct AppConfig"},
      {"save_config", {{"config", nlohmann::json::array({"/h", false, "system", "en-US", true, "", "", "", nullptr, 1, 2})}},
       "rejected: invalid args `config` for command `save_config`: invalid length 11, expected fewer elements in array"},
  };
  for (const auto& c : cases) EXPECT_EQ(app.reply_text(c.command, c.args), c.expected) << c.args.dump();
  // Because every case failed at binding, the opener was never reached.
  EXPECT_TRUE(app.opener.opened.empty());
}

TEST(Dispatch, RepliesAreCompactJson) {
  testing::TempDir dir;
  testing::TestApp app(dir.path());
  // Unknown extra arguments are ignored, and the reply is the path written as a JSON string.
  EXPECT_EQ(app.reply_text("get_system_hosts_path", {{"ignored", true}}), nlohmann::json(app.paths().system_hosts_path).dump());
  const std::string config = app.reply_text("get_config");
  EXPECT_EQ(config.rfind("{\"hostsPath\":", 0), 0u) << config;
  // Fields come in a fixed order with no spaces, ending with a null check time and the default
  // 3600-second interval.
  EXPECT_NE(config.find("\"lastUpdateCheckAt\":null,\"minUpdateCheckIntervalSeconds\":3600}"), std::string::npos);
}

}  // namespace
}  // namespace pelko::lib
