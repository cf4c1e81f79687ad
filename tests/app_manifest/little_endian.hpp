/*
 * read_u32 is built from two read_u16 calls, so both widths share one bounds test and both return
 * nullopt instead of reading beyond the span.
 */
#pragma once
// Bounds-checked little-endian reads for the resource readers of these tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pelko::app_manifest::test_support {

inline std::optional<std::uint16_t> read_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Testing at > size first keeps the subtraction from wrapping when the offset lies past the end.
  if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::optional<std::uint32_t> read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  const auto low = read_u16(bytes, at);
  const auto high = read_u16(bytes, at + 2);
  if (!low || !high) return std::nullopt;
  // The low half comes first, so bytes 01 02 03 04 give 0x04030201.
  return static_cast<std::uint32_t>(*low) | static_cast<std::uint32_t>(*high) << 16;
}

}  // namespace pelko::app_manifest::test_support
