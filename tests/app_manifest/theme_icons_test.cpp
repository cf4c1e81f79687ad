// The icon theme's images that the build drew: read back as a desktop would, each must be the one
// icon drawing at its size, with straight alpha.

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app_manifest/icon_design.hpp"

namespace pelko::app_manifest {
namespace {

// Holds the image size and tightly packed 8-bit RGBA samples, four bytes per pixel, row by row.
struct Decoded {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgba;
};

// Decodes with libpng's simplified API. On failure it records a non-fatal test failure and returns
// what it has, so a missing file shows up as a zero width in the caller's assertions.
Decoded read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return decoded;
  }
  // Setting the format after the header is read makes libpng convert the stored layout to RGBA.
  // PNG_IMAGE_SIZE then sizes the buffer for that format, and a stride of 0 packs the rows back to
  // back.
  image.format = PNG_FORMAT_RGBA;
  decoded.width = image.width;
  decoded.height = image.height;
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
  }
  png_image_free(&image);
  return decoded;
}

TEST(ThemeIcons, EverySizeOfTheGroupIsTheOneDrawingAtThatSize) {
  for (const int size : icon_group_sizes) {
    const auto name = std::to_string(size) + "x" + std::to_string(size);
    const auto image = read_png(std::string(PELKO_ICON_THEME_DIR) + "/" + name + "/apps/com.pelko.hosts.png");
    ASSERT_EQ(image.width, static_cast<unsigned>(size)) << name;
    ASSERT_EQ(image.height, static_cast<unsigned>(size)) << name;
    // Counts every mismatched pixel instead of stopping at the first, so a failure reports how far
    // a size is off.
    int differing = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Rgba want = icon_pixel(x, y, size);
        const auto* got = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        if (got[0] != want.r || got[1] != want.g || got[2] != want.b || got[3] != want.a) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << name;
  }
}

}  // namespace
}  // namespace pelko::app_manifest
