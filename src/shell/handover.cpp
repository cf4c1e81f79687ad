/*
 * Builds and reads the message a later launch sends to the running instance: the working directory
 * and arguments joined by '|', framed by an 8-byte little-endian header of tag and length.
 * handover_text and encode_handover form the sending side. The receiver reads the header first
 * with decode_handover_header to learn how many payload bytes follow, then splits them with
 * parse_handover_text.
 */
#include "shell/handover.hpp"

#include <glib.h>

#include <string>
#include <memory>

namespace pelko::shell {

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Lowest byte first: 1000 is written as E8 03 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t get_u32(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  // Rebuilds the value from the last byte down, undoing put_u32.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[static_cast<std::size_t>(i)];
  return value;
}

}  // namespace

std::string handover_text(std::string_view cwd, std::span<const std::string> args) {
  std::string text(cwd);
  for (const auto& arg : args) text.append("|").append(arg);
  return text;
}

std::vector<std::uint8_t> encode_handover(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(handover_header_bytes + text.size());
  put_u32(out, handover_tag);
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

std::expected<std::uint32_t, std::string> decode_handover_header(
    std::span<const std::uint8_t, handover_header_bytes> header) {
  const auto tag = get_u32(std::span(header).first<4>());
  if (tag != handover_tag) return std::unexpected("unexpected hand-over tag " + std::to_string(tag));
  const auto length = get_u32(std::span(header).last<4>());
  if (length > max_handover_bytes) return std::unexpected("hand-over of " + std::to_string(length) + " bytes is too large");
  return length;
}

Handover parse_handover_text(std::string_view payload) {
  const std::unique_ptr<gchar, decltype(&g_free)> valid(
      g_utf8_make_valid(payload.data(), static_cast<gssize>(payload.size())), &g_free);
  const std::string_view text(valid.get());
  Handover handover;
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    const auto bar = text.find('|', start);
    // Empty pieces are kept: "d|x|" gives cwd "d" and args "x" and "", and an empty payload gives
    // an empty cwd and no args.
    const auto piece = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (first) {
      handover.cwd = std::string(piece);
      first = false;
    } else {
      handover.args.emplace_back(piece);
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return handover;
}

}  // namespace pelko::shell
