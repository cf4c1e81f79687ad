#include "commands/hosts/validation.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "platform/unicode_space.hpp"

namespace pelko::commands::hosts {
namespace {

constexpr std::size_t max_hostname_bytes = 253;

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char c) { return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One of the four numbers of a dotted quad: 0 to 255, no leading zero.
bool is_ipv4_number(std::string_view piece) {
  if (piece.empty() || piece.size() > 3) return false;
  for (char c : piece) {
    if (!is_decimal_digit(c)) return false;
  }
  if (piece.size() > 1 && piece.front() == '0') return false;
  int value = 0;
  for (char c : piece) value = value * 10 + (c - '0');
  return value <= 255;
}

bool is_ipv4(std::string_view text) {
  for (int i = 0; i < 3; ++i) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || !is_ipv4_number(text.substr(0, dot))) return false;
    text.remove_prefix(dot + 1);
  }
  return is_ipv4_number(text);
}

bool is_hex_group(std::string_view piece) {
  if (piece.empty() || piece.size() > 4) return false;
  for (char c : piece) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

// How many 16-bit groups a run of ":"-separated pieces stands for (a dotted
// quad, allowed only as the very last piece of the address, stands for two);
// nothing when a piece is malformed. The empty run stands for none.
std::optional<std::size_t> count_groups(std::string_view run, bool ends_address) {
  if (run.empty()) return 0;
  std::size_t groups = 0;
  while (true) {
    const std::size_t colon = run.find(':');
    const std::string_view piece = run.substr(0, colon);
    if (colon == std::string_view::npos) {
      if (ends_address && piece.find('.') != std::string_view::npos) {
        return is_ipv4(piece) ? std::optional(groups + 2) : std::nullopt;
      }
      return is_hex_group(piece) ? std::optional(groups + 1) : std::nullopt;
    }
    if (!is_hex_group(piece)) return std::nullopt;
    ++groups;
    run.remove_prefix(colon + 1);
  }
}

// The text forms of RFC 4291 section 2.2: eight groups, or fewer with one "::"
// standing for at least one zero group.
bool is_ipv6(std::string_view text) {
  constexpr std::size_t all_groups = 8;
  const std::size_t gap = text.find("::");
  if (gap == std::string_view::npos) return count_groups(text, true) == all_groups;
  if (text.find("::", gap + 1) != std::string_view::npos) return false;
  // The part before "::" never ends the address, so it cannot hold a dotted quad.
  const auto before = count_groups(text.substr(0, gap), false);
  const auto after = count_groups(text.substr(gap + 2), true);
  return before && after && *before + *after < all_groups;
}

// Byte length of the longest run of characters without white space: a line may give
// its address several names, each of which must fit.
std::size_t longest_name(std::string_view text) {
  std::size_t longest = 0;
  std::size_t current = 0;
  while (!text.empty()) {
    if (const std::size_t space = platform::leading_space_length(text); space != 0) {
      current = 0;
      text.remove_prefix(space);
      continue;
    }
    longest = std::max(longest, ++current);
    text.remove_prefix(1);
  }
  return longest;
}

// The C0 controls but the tab, DEL, the C1 controls (U+0080..U+009F, NEL
// among them) and the Unicode line and paragraph separators U+2028, U+2029.
bool holds_line_breaking_control(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return true;
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) return true;
    if (byte == 0xE2 && next == 0x80 && i + 2 < text.size() &&
        (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      return true;
    }
  }
  return false;
}

}  // namespace

model::HostsResult<void> validate_ip(std::string_view text) {
  const std::string_view address = platform::trim(text);
  if (address.empty()) return std::unexpected(model::HostsError::invalid_input("IP address cannot be empty"));
  if (!is_ipv4(address) && !is_ipv6(address)) {
    return std::unexpected(model::HostsError::invalid_input("Invalid IP address: " + std::string(address)));
  }
  return {};
}

model::HostsResult<void> validate_hostname(std::string_view text) {
  const std::string_view hostname = platform::trim(text);
  if (hostname.empty()) return std::unexpected(model::HostsError::invalid_input("Hostname cannot be empty"));
  if (longest_name(hostname) > max_hostname_bytes) {
    return std::unexpected(model::HostsError::invalid_input("Hostname too long"));
  }
  // Written out, a "#" would start the comment and cut the name short at the next read.
  if (hostname.find('#') != std::string_view::npos) {
    return std::unexpected(model::HostsError::invalid_input("Hostname cannot contain \"#\""));
  }
  return {};
}

model::HostsResult<void> validate_line_text(std::string_view what, std::string_view text) {
  if (!holds_line_breaking_control(text)) return {};
  return std::unexpected(
      model::HostsError::invalid_input(std::string(what) + " cannot contain line breaks or control characters"));
}

}  // namespace pelko::commands::hosts
