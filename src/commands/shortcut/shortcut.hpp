#pragma once
// Shortcut texts such as "Alt+H": modifier words and one key name joined by "+".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/hosts_error.hpp"

namespace pelko::commands::shortcut {

enum Modifier : std::uint32_t {
  modifier_alt = 1u << 0,
  modifier_control = 1u << 1,
  modifier_shift = 1u << 2,
  modifier_super = 1u << 3,  // the Windows key
};

// A parsed shortcut: modifiers and exactly one key, named by its KeyboardEvent
// code ("KeyH", "Digit1", "F12").
struct Shortcut {
  std::uint32_t modifiers = 0;
  std::string key_code;

  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// The words between the "+" signs, trimmed, empty ones kept.
std::vector<std::string> split_shortcut_parts(std::string_view text);

// Fails with "Empty shortcut", "No key in shortcut" or "Unknown key: {}".
model::HostsResult<Shortcut> parse_shortcut(std::string_view text);

}  // namespace pelko::commands::shortcut
