#pragma once
// White-space scanning for the hot loop of the parser: one table look-up per
// byte decides ASCII white space, and only the few lead bytes that can start a
// Unicode white-space character go to the full check.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/unicode_space.hpp"

namespace pelko::parser::detail {

enum ByteClass : unsigned char {
  plain_byte,
  ascii_space,     // U+0009..U+000D, U+0020
  may_lead_space,  // C2 (U+0085, U+00A0), E1 (U+1680), E2 (U+2000..U+205F), E3 (U+3000)
};

inline constexpr std::array<unsigned char, 256> byte_classes = [] {
  std::array<unsigned char, 256> classes{};
  for (unsigned char c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20}) classes[c] = ascii_space;
  for (unsigned char c : {0xC2, 0xE1, 0xE2, 0xE3}) classes[c] = may_lead_space;
  return classes;
}();

inline unsigned char byte_class(char c) { return byte_classes[static_cast<unsigned char>(c)]; }

// Byte length of the white-space character at the front of non-empty `text`, or 0.
inline std::size_t space_at_front(std::string_view text) {
  switch (byte_class(text.front())) {
    case ascii_space: return 1;
    case may_lead_space: return platform::leading_space_length(text);
    default: return 0;
  }
}

inline std::string_view trim_front(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = space_at_front(text);
    if (n == 0) break;
    text.remove_prefix(n);
  }
  return text;
}

// Byte length of the white-space character at the end of non-empty `text`, or 0.
inline std::size_t space_at_back(std::string_view text) {
  if (static_cast<unsigned char>(text.back()) < 0x80) return byte_class(text.back()) == ascii_space ? 1 : 0;
  const std::size_t n = platform::trailing_space_length(text);
  // Overlong forms such as C0 A0 decode to a space code point but are no white space.
  return n != 0 && byte_class(text[text.size() - n]) == may_lead_space ? n : 0;
}

inline std::string_view trim_back(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = space_at_back(text);
    if (n == 0) break;
    text.remove_suffix(n);
  }
  return text;
}

inline std::string_view trim_spaces(std::string_view text) { return trim_back(trim_front(text)); }

// Whether all eight bytes lie in 0x21..0x7F, where no white space can start.
inline bool all_printable_ascii(std::uint64_t bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  return (((bytes - 0x21 * ones) | bytes) & (0x80 * ones)) == 0;
}

// Offset of the first white-space character in `text` (text.size() if none).
inline std::size_t find_space(std::string_view text) {
  std::size_t i = 0;
  // Words are mostly host names: skip them eight bytes at a time.
  for (std::uint64_t bytes; i + sizeof bytes <= text.size(); i += sizeof bytes) {
    std::memcpy(&bytes, text.data() + i, sizeof bytes);
    if (!all_printable_ascii(bytes)) break;
  }
  for (; i < text.size(); ++i) {
    const unsigned char kind = byte_class(text[i]);
    if (kind == plain_byte) continue;
    if (kind == ascii_space || platform::leading_space_length(text.substr(i)) != 0) return i;
  }
  return text.size();
}

}  // namespace pelko::parser::detail
