/*
 * Checks the built-in window icon: first its dimensions and buffer length, then a table of sample
 * pixels, each of which must be fully transparent, opaque blue or opaque white at its coordinate.
 */
#include "app_manifest/default_icon.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace pelko::app_manifest {
namespace {

TEST(DefaultWindowIcon, IsSixteenSquareRgba) {
  const shell::Icon icon = default_window_icon();
  EXPECT_EQ(icon.width, 16);
  EXPECT_EQ(icon.height, 16);
  // Sixteen by sixteen pixels at four bytes each gives 16 × 16 × 4 = 1024 bytes.
  EXPECT_EQ(icon.rgba.size(), 1024u);
}

TEST(DefaultWindowIcon, ShowsAnUprightWhiteHOnBlueWithClearCorners) {
  const shell::Icon icon = default_window_icon();
  enum class Look { clear, blue, white };
  struct Case {
    int x;
    int y;
    Look look;
  };
  const Case cases[] = {
      {0, 0, Look::clear}, {15, 15, Look::clear}, {8, 0, Look::blue},  {0, 8, Look::blue},
      {7, 5, Look::blue},  {7, 10, Look::blue},   {4, 4, Look::white}, {11, 11, Look::white},
      {7, 7, Look::white}, {8, 8, Look::white},   {3, 8, Look::blue},  {12, 8, Look::blue},
  };
  for (const auto& [x, y, look] : cases) {
    // Pixels are stored row by row in RGBA order, so pixel (7, 5) starts at byte (5 × 16 + 7) × 4
    // = 348.
    const std::size_t at = static_cast<std::size_t>(y * icon.width + x) * 4;
    const auto r = icon.rgba[at], g = icon.rgba[at + 1], b = icon.rgba[at + 2], a = icon.rgba[at + 3];
    switch (look) {
      case Look::clear:
        EXPECT_EQ(a, 0) << x << "," << y;
        break;
      case Look::blue:
        EXPECT_EQ(a, 255) << x << "," << y;
        // A pixel counts as blue when its blue channel beats red by more than 100, so the exact
        // shade may vary.
        EXPECT_GT(b, r + 100) << x << "," << y;
        break;
      case Look::white:
        EXPECT_EQ(a, 255) << x << "," << y;
        // The bitwise AND equals 255 only when red, green and blue are all 255.
        EXPECT_EQ(r & g & b, 255) << x << "," << y;
        break;
    }
  }
}

}  // namespace
}  // namespace pelko::app_manifest
