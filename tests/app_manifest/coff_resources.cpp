/*
 * Test helper that pulls the resources out of a compiled COFF object: find_rsrc_section locates
 * the ".rsrc" section through the section table, and TreeReader walks its three-level directory
 * tree from the root, collecting each leaf's bytes into a map keyed by type, id and language.
 * Every read is bounds-checked and each failure returns a short message instead of the table.
 */
#include "coff_resources.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "little_endian.hpp"

namespace pelko::app_manifest::test_support {
namespace {

constexpr std::size_t file_header_size = 20;
constexpr std::size_t section_header_size = 40;
constexpr std::size_t directory_header_size = 16;
constexpr std::size_t directory_entry_size = 8;
constexpr std::uint32_t subdirectory_flag = 0x80000000u;
constexpr std::uint32_t named_flag = 0x80000000u;
constexpr int tree_depth = 3;

std::expected<std::span<const std::uint8_t>, std::string> find_rsrc_section(std::span<const std::uint8_t> object) {
  // The section count is at offset 2 and the optional header's size at 16; the section table
  // follows both.
  const auto section_count = read_u16(object, 2);
  const auto optional_header_size = read_u16(object, 16);
  if (!section_count || !optional_header_size) return std::unexpected("truncated COFF header");
  for (std::size_t index = 0; index < *section_count; ++index) {
    const std::size_t header = file_header_size + *optional_header_size + index * section_header_size;
    // A subtraction, so header + 40 cannot overflow: with 100 bytes and a header at 80, only 20
    // remain and the table is truncated.
    if (header > object.size() || object.size() - header < section_header_size)
      return std::unexpected("truncated section table");
    const auto name_bytes = object.subspan(header, 8);
    const std::string_view name(reinterpret_cast<const char*>(name_bytes.data()),
                                std::find(name_bytes.begin(), name_bytes.end(), 0) - name_bytes.begin());
    if (name != ".rsrc") continue;
    // The whole 40-byte header was just found to fit, so these reads stay inside it.
    const auto size = read_u32(object, header + 16);
    const auto offset = read_u32(object, header + 20);
    // Offset 90 with size 20 in a 100-byte object leaves only 10 bytes, so it is refused.
    if (*offset > object.size() || object.size() - *offset < *size)
      return std::unexpected(".rsrc section outside the file");
    return object.subspan(*offset, *size);
  }
  return std::unexpected("no .rsrc section");
}

class TreeReader {
 public:
  explicit TreeReader(std::span<const std::uint8_t> section) : section_(section) {}

  std::expected<ResourceTable, std::string> read() {
    if (auto walked = walk(0, 0, {}); !walked) return std::unexpected(walked.error());
    return std::move(table_);
  }

 private:
  // The data entries hold section-relative offsets: the object's relocations add the section's
  // address, which is zero until linked.
  std::expected<void, std::string> walk(std::size_t directory, int depth, ResourceKey key) {
    const auto named = read_u16(section_, directory + 12);
    const auto numbered = read_u16(section_, directory + 14);
    if (!named || !numbered) return std::unexpected("truncated resource directory");
    if (*named != 0) return std::unexpected("named resource entry");
    for (std::size_t index = 0; index < *numbered; ++index) {
      const std::size_t entry = directory + directory_header_size + index * directory_entry_size;
      const auto id = read_u32(section_, entry);
      const auto target = read_u32(section_, entry + 4);
      if (!id || !target) return std::unexpected("truncated resource directory entry");
      if (*id & named_flag) return std::unexpected("named resource entry");
      const bool is_directory = (*target & subdirectory_flag) != 0;
      // Levels 0 and 1 must point at subdirectories and level 2 at data entries; since level 2
      // never recurses, an offset pointing back up cannot loop.
      if (is_directory != (depth < tree_depth - 1)) return std::unexpected("resource tree is not three levels deep");
      ResourceKey next = key;
      (depth == 0 ? next.type : depth == 1 ? next.id : next.language) = *id;
      // The high bit only marks a subdirectory; clearing it leaves the offset within the section.
      const std::size_t offset = *target & ~subdirectory_flag;
      if (is_directory) {
        if (auto walked = walk(offset, depth + 1, next); !walked) return walked;
        continue;
      }
      const auto data_offset = read_u32(section_, offset);
      const auto data_size = read_u32(section_, offset + 4);
      if (!data_offset || !data_size) return std::unexpected("truncated resource data entry");
      if (*data_offset > section_.size() || section_.size() - *data_offset < *data_size)
        return std::unexpected("resource data outside the section");
      const auto data = section_.subspan(*data_offset, *data_size);
      // emplace reports false for a key already present, so the same type, id and language twice
      // is an error.
      if (!table_.emplace(next, std::vector<std::uint8_t>(data.begin(), data.end())).second)
        return std::unexpected("resource listed twice");
    }
    return {};
  }

  std::span<const std::uint8_t> section_;
  ResourceTable table_;
};

}  // namespace

std::expected<ResourceTable, std::string> read_coff_resources(std::span<const std::uint8_t> object) {
  const auto section = find_rsrc_section(object);
  if (!section) return std::unexpected(section.error());
  return TreeReader(*section).read();
}

}  // namespace pelko::app_manifest::test_support
