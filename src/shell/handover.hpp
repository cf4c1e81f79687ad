#pragma once
// The message a later launch hands to the running instance: "cwd|arg|arg..." as UTF-8 under tag 1542.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::shell {

inline constexpr std::uint32_t handover_tag = 1542;
inline constexpr std::uint32_t max_handover_bytes = 1u << 20;
inline constexpr std::size_t handover_header_bytes = 8;  // tag, then payload length; little endian

struct Handover {
  std::vector<std::string> args;
  std::string cwd;
};

// The working directory, then each argument, joined by "|".
std::string handover_text(std::string_view cwd, std::span<const std::string> args);

// Header followed by the text's bytes.
std::vector<std::uint8_t> encode_handover(std::string_view text);

// Checks the tag and the size; returns the payload length that follows.
std::expected<std::uint32_t, std::string> decode_handover_header(std::span<const std::uint8_t, handover_header_bytes> header);

// Invalid UTF-8 is replaced, then the text is split at every "|": working directory first.
Handover parse_handover_text(std::string_view payload);

}  // namespace pelko::shell
