/*
 * Checks how parsed shortcut text becomes a shell hot key. Letters become lowercase keysyms,
 * digits and function keys their own keysyms, and each modifier name sets its shell bit, with
 * "Win" and "Super" both giving the super bit. The second test pins the exact key-code names
 * keysym_name_for accepts.
 */
#include "lib/shell_hot_keys.hpp"

#include <gtest/gtest.h>

#include "commands/shortcut/shortcut.hpp"

#include <X11/keysym.h>

namespace pelko::lib {
namespace {

TEST(ShellHotKeys, KeyCodesMapToKeysyms) {
  struct Case {
    std::string text;
    std::uint64_t keysym;
    std::uint32_t modifiers;
  };
  const Case cases[] = {
      {"Alt+H", XK_h, shell::modifier_alt},
      {"Alt+A", XK_a, shell::modifier_alt},
      {"Ctrl+Z", XK_z, shell::modifier_control},
      {"Win+1", XK_1, shell::modifier_super},
      {"Shift+0", XK_0, shell::modifier_shift},
      {"F1", XK_F1, 0},
      {"Ctrl+Shift+F12", XK_F12, shell::modifier_control | shell::modifier_shift},
      {"Alt+Ctrl+Shift+Super+F10", XK_F10,
       shell::modifier_alt | shell::modifier_control | shell::modifier_shift | shell::modifier_super},
  };
  // Each text goes through parse_shortcut and then to_hot_key. A failure at either step names the
  // text that caused it.
  for (const auto& c : cases) {
    const auto shortcut = commands::shortcut::parse_shortcut(c.text);
    ASSERT_TRUE(shortcut) << c.text;
    const auto hot_key = to_hot_key(*shortcut);
    ASSERT_TRUE(hot_key) << c.text << ": " << hot_key.error();
    EXPECT_EQ(hot_key->keysym, c.keysym) << c.text;
    EXPECT_EQ(hot_key->modifiers, c.modifiers) << c.text;
  }
}

TEST(ShellHotKeys, OnlyTheParsersKeyCodesHaveNames) {
  EXPECT_EQ(keysym_name_for("KeyQ"), "q");
  EXPECT_EQ(keysym_name_for("Digit9"), "9");
  EXPECT_EQ(keysym_name_for("F9"), "F9");
  // Each refused code tests one edge: empty, a bare prefix, lowercase or doubled letters after
  // Key, two digits, F0 and F13 out of range, a leading zero, lowercase f, and names from other
  // key families.
  for (const char* code : {"", "Key", "Keya", "KeyAB", "Digit", "Digit10", "F0", "F13", "F01", "f1", "Space", "Numpad1"}) {
    EXPECT_FALSE(keysym_name_for(code)) << code;
  }
}

}  // namespace
}  // namespace pelko::lib
