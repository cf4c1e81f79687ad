/*
 * Checks update_global_shortcut through the hot key recorder. The old shortcut is given up before
 * the new one is registered, and loose text such as "ctrl + j" is read as a modifier plus a key
 * code. A registration refusal or unparsable text comes back as an invalid-input rejection. Both
 * shortcut texts are required arguments and must be strings.
 */
#include <gtest/gtest.h>

#include "support/test_app.hpp"

namespace pelko::lib {
namespace {

using commands::shortcut::Shortcut;
using commands::shortcut::modifier_control;

TEST(ShortcutDispatch, UpdateGlobalShortcutSwapsTheApplicationsHotKey) {
  testing::TempDir dir;
  testing::TestApp app(dir.path());
  // An empty old shortcut means there is nothing to give up first.
  EXPECT_EQ(app.reply_text("update_global_shortcut", {{"oldShortcut", ""}, {"newShortcut", "Alt+H"}}), "null");
  EXPECT_EQ(app.reply_text("update_global_shortcut", {{"oldShortcut", "Alt+H"}, {"newShortcut", "ctrl + j"}}), "null");
  // Only the newest shortcut stays registered, read from loose text as Control with KeyJ.
  EXPECT_EQ(app.hot_keys_recorder.registered, (std::vector<Shortcut>{{modifier_control, "KeyJ"}}));

  // Once refusal is set, every registration fails with this text.
  app.hot_keys_recorder.refusal = "the key combination is already held by another application";
  EXPECT_EQ(app.reply_text("update_global_shortcut", {{"oldShortcut", "Ctrl+J"}, {"newShortcut", "Alt+K"}}),
            "rejected: Invalid input: Failed to register shortcut: the key combination is already held by another "
            "application");
  EXPECT_TRUE(app.hot_keys_recorder.registered.empty()) << "the old shortcut is given up first";
  // A modifier with no key after it fails to parse.
  EXPECT_EQ(app.reply_text("update_global_shortcut", {{"oldShortcut", ""}, {"newShortcut", "Alt+"}}),
            "rejected: Invalid input: Invalid shortcut: Alt+");
}

TEST(ShortcutDispatch, BothTextsAreRequired) {
  testing::TempDir dir;
  testing::TestApp app(dir.path());
  EXPECT_EQ(app.reply_text("update_global_shortcut", {{"newShortcut", "Alt+H"}}),
            "rejected: invalid args `oldShortcut` for command `update_global_shortcut`: command update_global_shortcut "
            "missing required key oldShortcut");
  // An empty old text is accepted, but a number for newShortcut is a type error.
  EXPECT_EQ(app.reply_text("update_global_shortcut", {{"oldShortcut", ""}, {"newShortcut", 5}}),
            "rejected: invalid args `newShortcut` for command `update_global_shortcut`: invalid type: integer `5`, "
            "expected a string");
  // Nothing is registered when binding fails.
  EXPECT_TRUE(app.hot_keys_recorder.registered.empty());
}

}  // namespace
}  // namespace pelko::lib
