// Writes the application's icon into an icon theme folder: one PNG of the one icon drawing for
// each size of the icon group, as THEME_DIR/<n>x<n>/apps/NAME.png.
//   usage: pelko_make_theme_icons THEME_DIR NAME

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app_manifest/icon_design.hpp"

namespace {

using pelko::app_manifest::icon_group_sizes;
using pelko::app_manifest::icon_pixel;
using pelko::app_manifest::Rgba;

// Rows top first, four 8-bit samples per pixel in R, G, B, A order, which is what PNG_FORMAT_RGBA
// reads; a size of 16 gives 1024 bytes.
std::vector<std::uint8_t> rgba_rows(int size) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Rgba pixel = icon_pixel(x, y, size);
      pixels.insert(pixels.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
    }
  }
  return pixels;
}

// Returns an error text, empty on success.
std::string write_png(const std::filesystem::path& path, int size) {
  std::error_code error;
  // Creates THEME_DIR/<n>x<n>/apps as needed; a folder that already exists is not an error.
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return "cannot create " + path.parent_path().string() + ": " + error.message();
  // The simplified libpng write API needs the structure zeroed and its version set before use.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  const auto pixels = rgba_rows(size);
  // A row stride of 0 lets libpng take tightly packed rows of width × 4 bytes. No conversion to
  // 8-bit is asked for, since the samples already are 8-bit.
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
    std::string message = "cannot write " + path.string() + ": " + image.message;
    png_image_free(&image);
    // The partly written file is removed. The outcome of the removal is ignored, so the message
    // still reports the write failure.
    std::filesystem::remove(path, error);
    return message;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s THEME_DIR NAME\n", argv[0]);
    return 2;
  }
  const std::filesystem::path theme = argv[1];
  // Stops at the first size that fails, leaving the images already written for earlier sizes in
  // place.
  for (const int size : icon_group_sizes) {
    const auto folder = std::to_string(size) + "x" + std::to_string(size);
    const auto failure = write_png(theme / folder / "apps" / (std::string(argv[2]) + ".png"), size);
    if (!failure.empty()) {
      std::fprintf(stderr, "%s: %s\n", argv[0], failure.c_str());
      return 1;
    }
  }
  return 0;
}
