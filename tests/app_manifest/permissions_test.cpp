/*
 * Tests the main window's permission list. It must hold 134 distinct commands, each shaped
 * plugin:facility|name, with a known count per facility. Exact string membership decides what the
 * page may call. The list's rule must limit it to local content in the window named main.
 */
#include "app_manifest/permissions.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace pelko::app_manifest {
namespace {

TEST(MainWindowPermissions, ListsEachCommandOnceAsPluginFacilityCommand) {
  const auto commands = main_window_permissions().commands;
  EXPECT_EQ(commands.size(), 134u);
  // A set drops duplicates, so equal sizes mean that no command is listed twice.
  EXPECT_EQ(std::set<std::string>(commands.begin(), commands.end()).size(), commands.size());

  std::map<std::string, int> per_facility;
  for (const std::string& command : commands) {
    ASSERT_TRUE(command.starts_with("plugin:")) << command;
    const auto bar = command.find('|');
    ASSERT_NE(bar, std::string::npos) << command;
    // The name after the bar must not be empty, and the next check allows only one bar.
    ASSERT_LT(bar + 1, command.size()) << command;
    EXPECT_EQ(command.find('|', bar + 1), std::string::npos) << command;
    // Seven is the length of "plugin:". For "plugin:window|hide" the bar is at 13, so substr(7, 6)
    // gives "window".
    ++per_facility[command.substr(7, bar - 7)];
  }
  // These counts add up to 134, the total checked above.
  const std::map<std::string, int> expected{
      {"app", 7},    {"dialog", 5},        {"event", 4},   {"global-shortcut", 2}, {"image", 5},
      {"menu", 22},  {"notification", 16}, {"path", 8},    {"resources", 1},       {"shell", 1},
      {"store", 14}, {"tray", 11},         {"webview", 4}, {"window", 34},
  };
  EXPECT_EQ(per_facility, expected);
}

TEST(MainWindowPermissions, AllowsWhatThePageUsesAndNothingElse) {
  const auto commands = main_window_permissions().commands;
  const std::set<std::string> listed(commands.begin(), commands.end());
  struct Case {
    const char* command;
    bool allowed;
  };
  const Case cases[] = {
      {"plugin:window|start_dragging", true},
      {"plugin:window|minimize", true},
      {"plugin:window|toggle_maximize", true},
      {"plugin:window|hide", true},
      {"plugin:window|internal_toggle_maximize", true},
      // granted twice, listed once (checked above)
      {"plugin:dialog|open", true},
      {"plugin:dialog|save", true},
      {"plugin:notification|notify", true},
      {"plugin:window|is_maximized", true},
      {"plugin:global-shortcut|register", true},
      {"plugin:app|shell_version", true},
      {"plugin:window|set_size", false},
      {"plugin:window|set_title", false},
      {"plugin:window|maximize", false},
      {"plugin:global_shortcut|register", false},
      {"window|start_dragging", false},
      {"plugin:window|Start_dragging", false},
  };
  // Membership is an exact match, so an underscore in place of a hyphen, a missing prefix or a
  // changed letter case all fail to match.
  for (const auto& [command, allowed] : cases) {
    EXPECT_EQ(listed.contains(command), allowed) << command;
  }
}

TEST(MainWindowPermissions, RuleIsLocalContentInTheMainWindow) {
  const shell::PermissionRule rule = main_window_permissions().rule;
  EXPECT_TRUE(rule.local_content_only);
  EXPECT_EQ(rule.window_patterns, std::vector<std::string>{"main"});
}

}  // namespace
}  // namespace pelko::app_manifest
