/*
 * Turns a parsed shortcut into the shell's hot key and registers or unregisters it with the
 * global-shortcut facility. Modifier flags are mapped one by one from the commands' bits to the
 * shell's, and the key code becomes an X keysym name. A key code with no name is returned as an
 * error before the facility is called.
 */
#include "lib/shell_hot_keys.hpp"

#include <cctype>

namespace pelko::lib {
namespace {

std::uint32_t shell_modifiers(std::uint32_t modifiers) {
  namespace sc = commands::shortcut;
  std::uint32_t out = 0;
  // Each flag is mapped separately because the two sets need not share bit values, and any other
  // bits are dropped.
  if ((modifiers & sc::modifier_alt) != 0) out |= shell::modifier_alt;
  if ((modifiers & sc::modifier_control) != 0) out |= shell::modifier_control;
  if ((modifiers & sc::modifier_shift) != 0) out |= shell::modifier_shift;
  if ((modifiers & sc::modifier_super) != 0) out |= shell::modifier_super;
  return out;
}

bool is_function_key(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return false;
  int number = 0;
  for (const char c : code.substr(1)) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    number = number * 10 + (c - '0');
  }
  // Accepts F1 through F12. "F0" and "F01" fail the leading-zero test, "F13" fails the range, and
  // "F1x" fails the digit check.
  return code[1] != '0' && number >= 1 && number <= 12;
}

}  // namespace

std::expected<std::string, std::string> keysym_name_for(std::string_view key_code) {
  const auto single = [&](std::string_view prefix, char low, char high) {
    // True when the code is the prefix plus exactly one character in the range, as in "KeyH" or
    // "Digit7".
    return key_code.size() == prefix.size() + 1 && key_code.starts_with(prefix) && key_code.back() >= low &&
           key_code.back() <= high;
  };
  if (single("Key", 'A', 'Z')) {
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key_code.back()))));
  }
  if (single("Digit", '0', '9')) return std::string(1, key_code.back());
  if (is_function_key(key_code)) return std::string(key_code);
  return std::unexpected("no hot key for the key code `" + std::string(key_code) + "`");
}

std::expected<shell::HotKey, std::string> to_hot_key(const commands::shortcut::Shortcut& shortcut) {
  auto name = keysym_name_for(shortcut.key_code);
  if (!name) return std::unexpected(name.error());
  return shell::HotKey::from_keysym_name(*name, shell_modifiers(shortcut.modifiers));
}

std::expected<void, std::string> ShellHotKeys::register_shortcut(const commands::shortcut::Shortcut& shortcut) {
  auto hot_key = to_hot_key(shortcut);
  if (!hot_key) return std::unexpected(hot_key.error());
  return facility_.register_hotkey(*hot_key);
}

std::expected<void, std::string> ShellHotKeys::unregister_shortcut(const commands::shortcut::Shortcut& shortcut) {
  auto hot_key = to_hot_key(shortcut);
  if (!hot_key) return std::unexpected(hot_key.error());
  return facility_.unregister_hotkey(*hot_key);
}

}  // namespace pelko::lib
