// Reads back the compiled Windows resource object and checks it field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_manifest/context.hpp"
#include "app_manifest/default_icon.hpp"
#include "coff_resources.hpp"
#include "little_endian.hpp"
#include "version_block.hpp"

namespace pelko::app_manifest::test_support {
namespace {

// These are the standard Windows resource type numbers for icon, version, icon group and manifest.
// Every lookup also requires language 1033.
constexpr std::uint32_t rt_icon = 3;
constexpr std::uint32_t rt_version = 16;
constexpr std::uint32_t rt_group_icon = 14;
constexpr std::uint32_t rt_manifest = 24;
constexpr std::uint32_t english_us = 1033;
constexpr std::uint32_t icon_group_id = 32512;
// There are eight sizes, and image ids run from 1 to 8 in this order, so id 1 is the 16-pixel
// image.
constexpr int icon_sizes[] = {16, 24, 32, 40, 48, 64, 128, 256};

// An unreadable path yields an empty vector, which SetUp rejects.
std::vector<std::uint8_t> read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// This wrapper and u16 record a non-fatal failure and return 0 when the field runs past the span.
// The test then keeps going, and the comparison that follows fails as well.
std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  const auto value = read_u32(bytes, at);
  if (!value) ADD_FAILURE() << "read past the end at " << at;
  return value.value_or(0);
}

std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  const auto value = read_u16(bytes, at);
  if (!value) ADD_FAILURE() << "read past the end at " << at;
  return value.value_or(0);
}

class WindowsResources : public ::testing::Test {
 protected:
  // Reads the compiled object once per test; a failed assertion here skips the test body.
  void SetUp() override {
    const auto object = read_file(PELKO_RESOURCE_OBJECT);
    ASSERT_FALSE(object.empty()) << PELKO_RESOURCE_OBJECT;
    auto read = read_coff_resources(object);
    ASSERT_TRUE(read.has_value()) << read.error();
    resources_ = std::move(*read);
  }

  // Looks up only the US English entry. A missing resource gives an empty span, which the callers'
  // size checks then reject.
  std::span<const std::uint8_t> resource(std::uint32_t type, std::uint32_t id) const {
    const auto found = resources_.find(ResourceKey{type, id, english_us});
    if (found == resources_.end()) return {};
    return found->second;
  }

  ResourceTable resources_;
};

TEST_F(WindowsResources, HoldsExactlyTheManifestVersionAndIconsInUsEnglish) {
  std::vector<ResourceKey> expected{
      {rt_manifest, 1, english_us}, {rt_version, 1, english_us}, {rt_group_icon, icon_group_id, english_us}};
  // The eight icon ids, 1 to 8, follow the three fixed keys.
  for (std::uint32_t id = 1; id <= std::size(icon_sizes); ++id) expected.push_back({rt_icon, id, english_us});
  std::vector<ResourceKey> present;
  for (const auto& [key, data] : resources_) present.push_back(key);
  std::ranges::sort(expected);
  // present keeps the table's iteration order, so this comparison also requires the table to yield
  // keys in ascending order. Any extra resource or other language makes it fail.
  EXPECT_EQ(present, expected);
}

TEST_F(WindowsResources, ManifestRequestsAdministratorAndDeclaresCompatibility) {
  const auto bytes = resource(rt_manifest, 1);
  const std::string manifest(bytes.begin(), bytes.end());
  const auto source = read_file(PELKO_APPLICATION_MANIFEST);
  // The embedded manifest must equal the source file byte for byte, so the fragment checks below
  // also describe that file.
  EXPECT_EQ(manifest, std::string(source.begin(), source.end()));

  const char* required[] = {
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
      R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">)",
      R"(type="win32")",
      R"(name="Microsoft.Windows.Common-Controls")",
      R"(version="6.0.0.0")",
      R"(processorArchitecture="*")",
      R"(publicKeyToken="6595b64144ccf1df")",
      R"(language="*")",
      R"(<requestedExecutionLevel level="requireAdministrator" uiAccess="false" />)",
      R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" />)",
      R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)",
      R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>)",
  };
  for (const char* fragment : required) EXPECT_NE(manifest.find(fragment), std::string::npos) << fragment;
  // find equal to rfind means the text occurs at most once. Since the fragment list requires it,
  // there is exactly one supportedOS element.
  EXPECT_EQ(manifest.find("<supportedOS"), manifest.rfind("<supportedOS")) << "one supported system only";
  EXPECT_EQ(manifest.find("<dependentAssembly>"), manifest.rfind("<dependentAssembly>"));
}

TEST_F(WindowsResources, VersionBlockCarriesVersionOneTwoZero) {
  auto root = read_version_block(resource(rt_version, 1));
  ASSERT_TRUE(root.has_value()) << root.error();
  EXPECT_EQ(root->key, "VS_VERSION_INFO");
  EXPECT_FALSE(root->is_text);

  const std::span<const std::uint8_t> fixed = root->value;
  // The fixed part is thirteen 32-bit fields.
  ASSERT_EQ(fixed.size(), 52u);
  EXPECT_EQ(u32(fixed, 0), 0xFEEF04BDu);   // signature
  // Each version is two 32-bit words, each holding two 16-bit parts with the higher one first:
  // 0x00010002 reads as 1.2, and the zero word adds .0.0.
  EXPECT_EQ(u32(fixed, 8), 0x00010002u);   // file version 1.2
  EXPECT_EQ(u32(fixed, 12), 0x00000000u);  // .0.0
  EXPECT_EQ(u32(fixed, 16), 0x00010002u);  // product version 1.2
  EXPECT_EQ(u32(fixed, 20), 0x00000000u);  // .0.0
  EXPECT_EQ(u32(fixed, 24), 0x3Fu);        // flags mask
  EXPECT_EQ(u32(fixed, 28), 0u);           // no flags
  EXPECT_EQ(u32(fixed, 32), 0x00040004u);  // Windows NT, 32-bit
  EXPECT_EQ(u32(fixed, 36), 1u);           // application

  const VersionNode* string_info = root->child("StringFileInfo");
  ASSERT_NE(string_info, nullptr);
  ASSERT_EQ(string_info->children.size(), 1u);
  const VersionNode& table = string_info->children.front();
  // This is language 0000 with code page 0x04b0, which is 1200 and matches the Translation pair
  // checked below.
  EXPECT_EQ(table.key, "000004b0");
  // The expected strings take their version from generate_context, and that version is then pinned
  // to 1.2.0.
  const std::string version = generate_context(shell::AssetSet{}).identity.version;
  const std::vector<std::pair<std::string, std::string>> expected{
      {"CompanyName", "pelko"},       {"FileDescription", "Pelko Hosts"}, {"FileVersion", version},
      {"ProductName", "Pelko Hosts"}, {"ProductVersion", version},
  };
  std::vector<std::pair<std::string, std::string>> strings;
  for (const VersionNode& entry : table.children) {
    EXPECT_TRUE(entry.is_text) << entry.key;
    strings.emplace_back(entry.key, entry.text());
  }
  // The comparison is ordered, so the strings must appear in exactly this sequence.
  EXPECT_EQ(strings, expected);
  EXPECT_EQ(version, "1.2.0");

  const VersionNode* var_info = root->child("VarFileInfo");
  ASSERT_NE(var_info, nullptr);
  const VersionNode* translation = var_info->child("Translation");
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(translation->value.size(), 4u);
  EXPECT_EQ(u16(translation->value, 0), 0u);     // language neutral
  EXPECT_EQ(u16(translation->value, 2), 1200u);  // UTF-16
}

TEST_F(WindowsResources, IconGroupListsEightBitmapsOfThirtyTwoBits) {
  const auto group = resource(rt_group_icon, icon_group_id);
  // A 6-byte header plus one 14-byte entry per image gives 6 + 14 × 8 = 118 bytes.
  ASSERT_EQ(group.size(), 6u + 14u * std::size(icon_sizes));
  EXPECT_EQ(u16(group, 0), 0u);
  EXPECT_EQ(u16(group, 2), 1u);  // icons, not cursors
  EXPECT_EQ(u16(group, 4), std::size(icon_sizes));

  for (std::size_t index = 0; index < std::size(icon_sizes); ++index) {
    SCOPED_TRACE(::testing::Message() << "image " << index + 1);
    const int size = icon_sizes[index];
    const std::size_t entry = 6 + 14 * index;
    // Width and height are single bytes, so 256 is stored as 0.
    const int listed_size = size == 256 ? 0 : size;
    EXPECT_EQ(group[entry], listed_size);
    EXPECT_EQ(group[entry + 1], listed_size);
    EXPECT_EQ(group[entry + 2], 0);  // no palette
    EXPECT_EQ(u16(group, entry + 4), 1u);
    EXPECT_EQ(u16(group, entry + 6), 32u);
    // A 40-byte header plus 4 bytes per pixel: 16 pixels give 1064 bytes and 256 pixels give
    // 262184.
    const std::uint32_t expected_bytes = 40u + static_cast<std::uint32_t>(size * size * 4);  // no mask
    EXPECT_EQ(u32(group, entry + 8), expected_bytes);
    const std::uint16_t id = u16(group, entry + 12);
    // Entries are numbered in order, so entry index links to the icon resource with id index + 1.
    EXPECT_EQ(id, index + 1);

    const auto image = resource(rt_icon, id);
    ASSERT_EQ(image.size(), expected_bytes);
    EXPECT_EQ(u32(image, 0), 40u);  // header size
    EXPECT_EQ(u32(image, 4), static_cast<std::uint32_t>(size));
    // The height field is twice the size because an icon bitmap's height counts a colour half and
    // a mask half, even though no mask bytes follow.
    EXPECT_EQ(u32(image, 8), static_cast<std::uint32_t>(size * 2));
    EXPECT_EQ(u16(image, 12), 1u);
    EXPECT_EQ(u16(image, 14), 32u);
    EXPECT_EQ(u32(image, 16), 0u);  // uncompressed
  }
}

TEST_F(WindowsResources, SmallestIconImageIsTheWindowIcon) {
  const auto image = resource(rt_icon, 1);
  const shell::Icon icon = default_window_icon();
  // The 40-byte header plus 1024 bytes of pixels for the 16-pixel icon.
  ASSERT_EQ(image.size(), 40u + icon.rgba.size());
  // Bitmap rows run bottom first with samples in blue, green, red, alpha order.
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const std::size_t rgba = static_cast<std::size_t>(y * icon.width + x) * 4;
      // Row y lands in row height - 1 - y, so pixel (0, 0) moves to offset 40 + 15 × 16 × 4 =
      // 1000.
      const std::size_t bgra = 40 + static_cast<std::size_t>((icon.height - 1 - y) * icon.width + x) * 4;
      // The expected bytes are the same sample reordered to blue, green, red, alpha.
      const std::uint8_t expected[] = {icon.rgba[rgba + 2], icon.rgba[rgba + 1], icon.rgba[rgba], icon.rgba[rgba + 3]};
      ASSERT_TRUE(
          std::equal(std::begin(expected), std::end(expected), image.begin() + static_cast<std::ptrdiff_t>(bgra)))
          << "pixel " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace pelko::app_manifest::test_support
