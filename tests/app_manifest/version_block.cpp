/*
 * Parses a version resource into a VersionNode tree. read_node reads a node's three 16-bit header
 * fields, then its ASCII key, its value and each child recursively. Every read stays inside the
 * node's declared length, and the first malformed part returns a message through std::unexpected.
 * child finds a child by its key, and text decodes a value as UTF-16. read_version_block starts
 * the recursion at the root.
 */
#include "version_block.hpp"

#include <algorithm>
#include <optional>

#include "little_endian.hpp"

namespace pelko::app_manifest::test_support {
namespace {

// Rounds up to the next multiple of four, so 13 becomes 16 and 16 stays 16.
constexpr std::size_t align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// Reads a zero-terminated UTF-16 string of ASCII characters; returns it and the offset after it.
std::optional<std::pair<std::string, std::size_t>> read_ascii_utf16(std::span<const std::uint8_t> bytes,
                                                                    std::size_t at) {
  std::string text;
  for (;; at += 2) {
    const auto unit = read_u16(bytes, at);
    // Running off the span or meeting a unit above 0x7f both reject the string.
    if (!unit || *unit > 0x7f) return std::nullopt;
    if (*unit == 0) return std::pair{text, at + 2};
    text.push_back(static_cast<char>(*unit));
  }
}

std::expected<VersionNode, std::string> read_node(std::span<const std::uint8_t> bytes) {
  const auto length = read_u16(bytes, 0);
  const auto value_length = read_u16(bytes, 2);
  const auto type = read_u16(bytes, 4);
  if (!length || !value_length || !type) return std::unexpected("truncated version node");
  if (*length > bytes.size()) return std::unexpected("version node longer than its parent");
  if (*type > 1) return std::unexpected("unknown version node type");
  // From here on, reads use node_bytes, so a key, value or child cannot reach into the bytes of a
  // following sibling.
  const auto node_bytes = bytes.first(*length);

  // The key starts at byte 6, right after the length, value-length and type fields.
  const auto key = read_ascii_utf16(node_bytes, 6);
  if (!key) return std::unexpected("unterminated version node key");
  VersionNode node{.key = key->first, .is_text = *type == 1, .value = {}, .children = {}};

  std::size_t at = align4(key->second);
  // Text values count UTF-16 units, binary values count bytes.
  const std::size_t value_bytes = node.is_text ? *value_length * std::size_t{2} : *value_length;
  // A text value with a value length of 6 covers 12 bytes; if fewer bytes remain after the aligned
  // offset, the node is rejected.
  if (at > node_bytes.size() || node_bytes.size() - at < value_bytes)
    return std::unexpected("version node value outside the node");
  node.value.assign(node_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    node_bytes.begin() + static_cast<std::ptrdiff_t>(at + value_bytes));
  at = align4(at + value_bytes);

  while (at < node_bytes.size()) {
    auto child = read_node(node_bytes.subspan(at));
    if (!child) return child;
    const auto child_length = *read_u16(node_bytes, at);  // read_node has checked it
    node.children.push_back(std::move(*child));
    // Each child is padded to four bytes before the next one starts.
    at = align4(at + child_length);
  }
  return node;
}

}  // namespace

const VersionNode* VersionNode::child(std::string_view name) const {
  const auto found = std::ranges::find(children, name, &VersionNode::key);
  return found == children.end() ? nullptr : &*found;
}

std::string VersionNode::text() const {
  std::string out;
  // Reads little-endian units and stops at a zero unit or when fewer than two bytes remain.
  for (std::size_t at = 0; at + 1 < value.size(); at += 2) {
    const auto unit = static_cast<char16_t>(value[at] | value[at + 1] << 8);
    if (unit == 0) break;
    out.push_back(static_cast<char>(unit));
  }
  return out;
}

std::expected<VersionNode, std::string> read_version_block(std::span<const std::uint8_t> bytes) {
  return read_node(bytes);
}

}  // namespace pelko::app_manifest::test_support
