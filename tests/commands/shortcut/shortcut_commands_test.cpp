/*
 * Tests update_global_shortcut and register_saved_shortcut against HotKeyTable, an in-memory
 * HotKeys that records each registration as "key_code/modifiers" (Alt shows as 1, Ctrl as 2).
 * update_global_shortcut takes the old text and the new text. An empty new text only unregisters,
 * and an old text that does not parse is passed over. When the new text is invalid or refused, the
 * old registration is already gone and stays gone. register_saved_shortcut reports nothing and
 * simply leaves an unusable saved text unregistered.
 */
#include <gtest/gtest.h>

#include <set>

#include "commands/shortcut/shortcut_commands.hpp"
#include "storage/config_file.hpp"
#include "support/temp_dir.hpp"

namespace pelko::commands::shortcut {
namespace {

// Stands in for the system's hot-key service: one holder per combination.
class HotKeyTable final : public HotKeys {
 public:
  std::expected<void, std::string> register_shortcut(const Shortcut& shortcut) override {
    // held_by_others is matched on key_code alone, so KeyK is refused with any modifiers. The text
    // reappears inside the "Failed to register shortcut" error.
    if (held_by_others.contains(shortcut.key_code)) return std::unexpected("held by another client");
    registered.insert(shortcut.key_code + "/" + std::to_string(shortcut.modifiers));
    return {};
  }
  std::expected<void, std::string> unregister_shortcut(const Shortcut& shortcut) override {
    // Erasing an entry that is not there reports "not registered", so unregistering something
    // never registered surfaces as an error.
    if (registered.erase(shortcut.key_code + "/" + std::to_string(shortcut.modifiers)) == 0) {
      return std::unexpected("not registered");
    }
    return {};
  }
  std::set<std::string> registered;
  std::set<std::string> held_by_others;
};

TEST(UpdateGlobalShortcut, SwapsTheRegistration) {
  HotKeyTable keys;
  ASSERT_TRUE(update_global_shortcut(keys, "", "Alt+H"));
  // Old and new are the same, and the table still holds exactly one KeyH entry.
  ASSERT_TRUE(update_global_shortcut(keys, "Alt+H", "Alt+H"));
  EXPECT_EQ(keys.registered, std::set<std::string>{"KeyH/1"});
  // The old text names no shortcut and is not an error. KeyJ/2 is added beside KeyH/1, which
  // nothing removed.
  ASSERT_TRUE(update_global_shortcut(keys, "not a shortcut", "Ctrl+J"));
  EXPECT_EQ(keys.registered, (std::set<std::string>{"KeyH/1", "KeyJ/2"}));
  // An empty new text removes Ctrl+J and registers nothing in its place.
  ASSERT_TRUE(update_global_shortcut(keys, "Ctrl+J", ""));
  EXPECT_EQ(keys.registered, std::set<std::string>{"KeyH/1"});
}

TEST(UpdateGlobalShortcut, FailuresNameTheReceivedTextAndLeaveNothingRegistered) {
  struct Case {
    std::string new_shortcut;
    std::string error;
  };
  const Case cases[] = {
      {"Alt+", "Invalid input: Invalid shortcut: Alt+"},
      {" ", "Invalid input: Invalid shortcut:  "},
      {"Ctrl+Alt", "Invalid input: Invalid shortcut: Ctrl+Alt"},
      {"Alt+K", "Invalid input: Failed to register shortcut: held by another client"},
  };
  for (const auto& c : cases) {
    HotKeyTable keys;
    keys.held_by_others = {"KeyK"};
    ASSERT_TRUE(update_global_shortcut(keys, "", "Alt+H"));
    const auto result = update_global_shortcut(keys, "Alt+H", c.new_shortcut);
    ASSERT_FALSE(result) << c.new_shortcut;
    EXPECT_EQ(result.error().display(), c.error);
    // Every case ends empty: Alt+H is gone whether the new text failed to parse or failed to
    // register.
    EXPECT_TRUE(keys.registered.empty()) << c.new_shortcut;
  }
}

// Space is an unknown key and KeyK is held elsewhere, so, like the empty text, both leave the
// table empty without any error reaching the caller.
TEST(RegisterSavedShortcut, RegistersOrDropsSilently) {
  for (const auto& [saved, expected] : std::vector<std::pair<std::string, std::set<std::string>>>{
           {"Alt+H", {"KeyH/1"}}, {"", {}}, {"Alt+Space", {}}, {"Alt+K", {}}}) {
    HotKeyTable keys;
    keys.held_by_others = {"KeyK"};
    register_saved_shortcut(keys, saved);
    EXPECT_EQ(keys.registered, expected) << saved;
  }
}

}  // namespace
}  // namespace pelko::commands::shortcut
