/*
 * Turns shortcut texts into a Shortcut. The text is split at "+", and each trimmed part is
 * lower-cased with ICU and matched against the modifier words; any other part is upper-cased and
 * mapped to a KeyboardEvent code. Modifier bits are ORed together, so "ctrl+shift+h" gives
 * modifier_control | modifier_shift (6) and "KeyH".
 */
#include <unicode/ustring.h>

#include <array>
#include <optional>

#include "commands/shortcut/shortcut.hpp"
#include "platform/unicode_space.hpp"

namespace pelko::commands::shortcut {
namespace {

enum class Case { lower, upper };

// Full Unicode case mapping ("ß" upper-cases to "SS").
std::string change_case(std::string_view text, Case to) {
  UErrorCode status = U_ZERO_ERROR;
  // One UTF-16 unit per UTF-8 byte is always enough, plus one for the terminator.
  std::u16string wide(text.size() + 1, u'\0');
  int32_t wide_length = 0;
  u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &wide_length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  // On any conversion failure the text is returned as given, so matching then sees the original
  // spelling.
  if (U_FAILURE(status)) return std::string(text);
  // A full case mapping can turn one UTF-16 unit into up to three.
  std::u16string mapped(static_cast<std::size_t>(wide_length) * 3 + 1, u'\0');
  status = U_ZERO_ERROR;
  const auto mapper = to == Case::lower ? u_strToLower : u_strToUpper;
  const int32_t mapped_length = mapper(mapped.data(), static_cast<int32_t>(mapped.size()), wide.data(), wide_length,
                                       "", &status);
  if (U_FAILURE(status)) return std::string(text);
  // Each UTF-16 unit becomes at most three UTF-8 bytes.
  std::string out(static_cast<std::size_t>(mapped_length) * 3 + 1, '\0');
  int32_t out_length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_length, mapped.data(), mapped_length, &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(out_length));
  return out;
}

std::optional<Modifier> modifier_word(std::string_view lower) {
  if (lower == "alt") return modifier_alt;
  if (lower == "ctrl" || lower == "control") return modifier_control;
  if (lower == "shift") return modifier_shift;
  if (lower == "win" || lower == "cmd" || lower == "meta" || lower == "super") return modifier_super;
  return std::nullopt;
}

// Expects upper-cased text: "7" gives "Digit7", "H" gives "KeyH" and "F12" stays "F12". Anything
// else is no key, such as "SS" from "ß".
std::optional<std::string> key_code(std::string_view upper) {
  if (upper.size() == 1 && upper[0] >= '0' && upper[0] <= '9') return "Digit" + std::string(upper);
  if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z') return "Key" + std::string(upper);
  static constexpr std::array<std::string_view, 12> function_keys{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                                  "F7", "F8", "F9", "F10", "F11", "F12"};
  for (auto name : function_keys) {
    if (upper == name) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> split_shortcut_parts(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    const auto plus = text.find('+');
    // "Alt++H" gives "Alt", "" and "H"; the empty part later fails as a key.
    parts.emplace_back(platform::trim(text.substr(0, plus)));
    if (plus == std::string_view::npos) return parts;
    text.remove_prefix(plus + 1);
  }
}

model::HostsResult<Shortcut> parse_shortcut(std::string_view text) {
  const std::string_view trimmed = platform::trim(text);
  if (trimmed.empty()) return std::unexpected(model::HostsError::invalid_input("Empty shortcut"));
  Shortcut shortcut;
  for (const auto& part : split_shortcut_parts(trimmed)) {
    // Lower-casing first lets "CTRL" and "Ctrl" match the same word; the key is then upper-cased
    // from that lower-case form.
    const std::string lower = change_case(part, Case::lower);
    if (const auto modifier = modifier_word(lower)) {
      shortcut.modifiers |= *modifier;
      continue;
    }
    const std::string upper = change_case(lower, Case::upper);
    auto code = key_code(upper);
    // The message shows the upper-cased form, so "Alt+pgup" reports "Unknown key: PGUP".
    if (!code) return std::unexpected(model::HostsError::invalid_input("Unknown key: " + upper));
    shortcut.key_code = std::move(*code);
  }
  // A text of modifiers only, such as "Ctrl+Shift", ends here.
  if (shortcut.key_code.empty()) return std::unexpected(model::HostsError::invalid_input("No key in shortcut"));
  return shortcut;
}

}  // namespace pelko::commands::shortcut
