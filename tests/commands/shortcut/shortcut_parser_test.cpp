/*
 * Tests split_shortcut_parts and parse_shortcut, which turns text like "Ctrl+Shift+F12" into a
 * modifiers bit mask and a key code. Modifier names match without regard to case and under aliases
 * such as Control, Win, Meta, Cmd and Super. A repeated modifier sets its bit once. When several
 * keys appear, the last becomes the key code, but every non-modifier piece must still be a known
 * key. Unknown keys are quoted upper-cased, so "straße" is reported as "STRASSE".
 */
#include <gtest/gtest.h>

#include "commands/shortcut/shortcut.hpp"

namespace pelko::commands::shortcut {
namespace {

TEST(SplitShortcutParts, KeepsEmptyPiecesAndTrims) {
  // Pieces are split on "+" and trimmed, ideographic space included. Empty pieces after or between
  // "+" are kept, so "Alt+" reaches the parser as an empty key.
  EXPECT_EQ(split_shortcut_parts("Alt+"), (std::vector<std::string>{"Alt", ""}));
  EXPECT_EQ(split_shortcut_parts("Alt++H"), (std::vector<std::string>{"Alt", "", "H"}));
  EXPECT_EQ(split_shortcut_parts(" Ctrl \xE3\x80\x80+ h "), (std::vector<std::string>{"Ctrl", "h"}));
  EXPECT_EQ(split_shortcut_parts("  H "), (std::vector<std::string>{"H"}));
}

TEST(ParseShortcut, ReadsModifiersAndTheLastKey) {
  struct Case {
    std::string_view text;
    std::uint32_t modifiers;
    std::string_view key;
  };
  const Case cases[] = {
      {"alt+h", modifier_alt, "KeyH"},
      {"ALT+h", modifier_alt, "KeyH"},
      {" Alt + H ", modifier_alt, "KeyH"},
      {"Alt+H+J", modifier_alt, "KeyJ"},
      {"Win+1", modifier_super, "Digit1"},
      {"H", 0, "KeyH"},
      {"ctrl+shift+f12", modifier_control | modifier_shift, "F12"},
      {"Control+Shift+F12", modifier_control | modifier_shift, "F12"},
      {"CTRL + SHIFT + F12", modifier_control | modifier_shift, "F12"},
      {"Meta+H", modifier_super, "KeyH"},
      {"Cmd+H", modifier_super, "KeyH"},
      {"Super+H", modifier_super, "KeyH"},
      {"Alt+Alt+F1", modifier_alt, "F1"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_shortcut(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().display();
    EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(parsed->key_code, c.key) << c.text;
  }
}

TEST(ParseShortcut, NamesWhatIsWrong) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {"Ctrl+Alt", "Invalid input: No key in shortcut"},
      {"Alt+Space", "Invalid input: Unknown key: SPACE"},
      {"Alt+", "Invalid input: Unknown key: "},
      {"   ", "Invalid input: Empty shortcut"},
      {"", "Invalid input: Empty shortcut"},
      {"Alt+F13", "Invalid input: Unknown key: F13"},
      {"Alt+straße", "Invalid input: Unknown key: STRASSE"},
      {"Alt+Ö+H", "Invalid input: Unknown key: Ö"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_shortcut(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().display(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace pelko::commands::shortcut
