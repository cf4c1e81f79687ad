#pragma once
// Reads the resource tree of the ".rsrc" section of a COFF object as the resource compiler
// wrote it: type, then id, then language, each level keyed by number.

#include <cstdint>
#include <expected>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace pelko::app_manifest::test_support {

struct ResourceKey {
  std::uint32_t type = 0;
  std::uint32_t id = 0;
  std::uint32_t language = 0;
  friend auto operator<=>(const ResourceKey&, const ResourceKey&) = default;
};

using ResourceTable = std::map<ResourceKey, std::vector<std::uint8_t>>;

std::expected<ResourceTable, std::string> read_coff_resources(std::span<const std::uint8_t> object);

}  // namespace pelko::app_manifest::test_support
