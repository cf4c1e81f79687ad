#pragma once
// Reads a version resource: a tree of nodes, each a length, a value length, a type (0 binary,
// 1 text), a UTF-16 key, its value and its children, every part aligned to four bytes.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace pelko::app_manifest::test_support {

struct VersionNode {
  std::string key;  // keys and texts here are ASCII
  bool is_text = false;
  std::vector<std::uint8_t> value;
  std::vector<VersionNode> children;

  const VersionNode* child(std::string_view name) const;
  // The value as text, up to its terminating zero.
  std::string text() const;
};

std::expected<VersionNode, std::string> read_version_block(std::span<const std::uint8_t> bytes);

}  // namespace pelko::app_manifest::test_support
