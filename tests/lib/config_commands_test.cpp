/*
 * Exercises the save_config and get_config commands through a TestApp rooted in a temporary
 * folder. A save replaces the settings the page owns but keeps the active group, install id and
 * update-check interval already held in the shared config. What get_config then returns matches
 * the config file on disk, and a save that cannot write leaves get_config's reply unchanged.
 */
#include <gtest/gtest.h>

#include "support/file_helpers.hpp"
#include "support/test_app.hpp"

namespace pelko::lib {
namespace {

// Builds a full settings object that varies only by theme, so each save carries every field the
// page sends.
nlohmann::json settings(std::string theme) {
  return {{"hostsPath", "/tmp/other-hosts"}, {"autoSave", true},        {"theme", theme},
          {"locale", "en-US"},               {"flushDnsOnSave", false}, {"shortcutToggleWindow", "Ctrl+Alt+P"}};
}

TEST(ConfigCommands, SaveKeepsTheFourFieldsOwnedElsewhere) {
  testing::TempDir dir;
  testing::TestApp app(dir.path());
  {
    // The locked handle lives only inside this block, so it is released before the commands below
    // run.
    auto config = app.state()->config().lock();
    config->active_group_id = "group-1";
    config->install_id = "install-1";
    config->min_update_check_interval_seconds = 7200;
  }
  nlohmann::json page = settings("dark");
  // The page's own values for these fields must lose to the ones set above.
  page["activeGroupId"] = "stale";
  page["installId"] = "from-page";
  EXPECT_EQ(app.reply_text("save_config", {{"config", page}}), "null");
  const auto saved = nlohmann::json::parse(app.reply_text("get_config"));
  EXPECT_EQ(saved["theme"], "dark");
  EXPECT_EQ(saved["shortcutToggleWindow"], "Ctrl+Alt+P");
  EXPECT_EQ(saved["activeGroupId"], "group-1");
  EXPECT_EQ(saved["installId"], "install-1");
  EXPECT_EQ(saved["minUpdateCheckIntervalSeconds"], 7200);
  // The file on disk holds exactly what get_config reports.
  EXPECT_EQ(nlohmann::json::parse(testing::read_bytes(app.paths().config_file())), saved);
}

TEST(ConfigCommands, FailedSaveKeepsTheOldConfiguration) {
  testing::TempDir dir;
  testing::TestApp app(dir.path());
  const std::string before = app.reply_text("get_config");
  std::filesystem::create_directory(app.paths().config_file());  // a folder where the file belongs
  const std::string reply = app.reply_text("save_config", {{"config", settings("dark")}});
  // rfind at 0 checks only the prefix, since the rest of the message comes from the failed write.
  EXPECT_EQ(reply.rfind("rejected: Failed to write hosts file: Write config: ", 0), 0u) << reply;
  EXPECT_EQ(app.reply_text("get_config"), before);
}

}  // namespace
}  // namespace pelko::lib
