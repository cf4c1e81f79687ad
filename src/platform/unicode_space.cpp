/*
 * Measures one Unicode white-space character at either end of UTF-8 text, checked with ICU's
 * u_isUWhiteSpace, and trims by repeating that measurement. Only well-formed sequences count, so a
 * malformed or cut-off character at an end stops trimming there instead of being skipped.
 */
#include "platform/unicode_space.hpp"

#include <unicode/uchar.h>

namespace pelko::platform {
namespace {

// ASCII space plus tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Decodes the well-formed sequence of `length` bytes at `p`; -1 if malformed.
UChar32 decode(const unsigned char* p, std::size_t length) {
  UChar32 c;
  switch (length) {
    case 2: c = p[0] & 0x1F; break;
    case 3: c = p[0] & 0x0F; break;
    case 4: c = p[0] & 0x07; break;
    default: return -1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -1;
    c = (c << 6) | (p[i] & 0x3F);
  }
  // Overlong forms and surrogates are malformed, not the characters they spell.
  static constexpr UChar32 smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Example: C0 80 decodes to 0, below the 0x80 that two bytes need, so it is rejected.
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

// Continuation bytes and lead bytes from 0xF8 up give 0, which both callers treat as no character.
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  return 0;
}

}  // namespace

std::size_t leading_space_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (p[0] < 0x80) return is_ascii_space(p[0]) ? 1 : 0;
  const std::size_t length = sequence_length(p[0]);
  if (length == 0 || length > text.size()) return 0;
  const UChar32 c = decode(p, length);
  return c >= 0 && u_isUWhiteSpace(c) ? length : 0;
}

std::size_t trailing_space_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t last = text.size() - 1;
  if (p[last] < 0x80) return is_ascii_space(p[last]) ? 1 : 0;
  std::size_t start = last;
  while (start > 0 && last - start < 3 && (p[start] & 0xC0) == 0x80) --start;
  const std::size_t length = text.size() - start;
  if (sequence_length(p[start]) != length) return 0;
  const UChar32 c = decode(p + start, length);
  return c >= 0 && u_isUWhiteSpace(c) ? length : 0;
}

std::string_view trim_start(std::string_view text) {
  while (const std::size_t n = leading_space_length(text)) text.remove_prefix(n);
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (const std::size_t n = trailing_space_length(text)) text.remove_suffix(n);
  return text;
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

}  // namespace pelko::platform
