/*
 * Parses a version text into three unsigned 64-bit numbers. The parser is constexpr, so a
 * malformed text can be rejected by a static_assert at build time.
 */
#pragma once
// Semantic version numbers read from the product's version text at compile time.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelko::app_manifest {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  friend constexpr bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Accepts exactly "MAJOR.MINOR.PATCH": decimal numbers without leading zeros, nothing else.
constexpr std::optional<SemanticVersion> parse_version(std::string_view text) {
  std::uint64_t parts[3] = {};
  std::size_t pos = 0;
  // Each pass reads one number, and every pass after the first requires a dot first. So "1.2"
  // fails at the third pass, and "1.2.3." fails the check after the loop.
  for (std::size_t index = 0; index < 3; ++index) {
    if (index > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    const std::size_t start = pos;
    std::uint64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
      // Checked before multiplying. UINT64_MAX is 18446744073709551615, so with value
      // 1844674407370955161, digit 6 is rejected ((max − 6) / 10 = 1844674407370955160) and digit
      // 5 is accepted.
      if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
      ++pos;
    }
    const std::size_t length = pos - start;
    // Rejects an empty part ("1..2") and a leading zero ("01"), while a lone "0" is allowed.
    if (length == 0 || (length > 1 && text[start] == '0')) return std::nullopt;
    parts[index] = value;
  }
  if (pos != text.size()) return std::nullopt;
  return SemanticVersion{parts[0], parts[1], parts[2]};
}

}  // namespace pelko::app_manifest
