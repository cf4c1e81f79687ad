#pragma once
// The application's icon: a white "H" on a rounded blue square, drawn at any size.
// The window icon, every image of the Windows icon group and the icon theme's images come from
// this one drawing.

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelko::app_manifest {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
};

// The sizes of the icon group, and of the images installed into the icon theme.
inline constexpr int icon_group_sizes[] = {16, 24, 32, 40, 48, 64, 128, 256};

namespace icon_detail {

// The drawing lives on a 16 by 16 grid; pixel edges of the 16-pixel icon fall on grid lines.
inline constexpr double grid = 16.0;
inline constexpr double corner_radius = 4.0;
inline constexpr Rgba background{37, 99, 235, 255};
inline constexpr Rgba letter{255, 255, 255, 255};
// Each pixel is sampled on a 4 by 4 pattern so that scaled edges come out smooth.
inline constexpr int samples_per_axis = 4;

constexpr double max3(double a, double b, double c) {
  const double ab = a > b ? a : b;
  return ab > c ? ab : c;
}

constexpr bool in_rounded_square(double u, double v) {
  const double dx = max3(corner_radius - u, 0.0, u - (grid - corner_radius));
  const double dy = max3(corner_radius - v, 0.0, v - (grid - corner_radius));
  return u >= 0.0 && u <= grid && v >= 0.0 && v <= grid && dx * dx + dy * dy <= corner_radius * corner_radius;
}

constexpr bool in_range(double value, double low, double high) { return value >= low && value < high; }

constexpr bool in_letter(double u, double v) {
  const bool stems = (in_range(u, 4.0, 6.0) || in_range(u, 10.0, 12.0)) && in_range(v, 4.0, 12.0);
  const bool bar = in_range(u, 4.0, 12.0) && in_range(v, 7.0, 9.0);
  return stems || bar;
}

constexpr std::uint8_t blend(std::uint8_t from, std::uint8_t to, int weight, int total) {
  return static_cast<std::uint8_t>((from * (total - weight) + to * weight + total / 2) / total);
}

}  // namespace icon_detail

// Pixel (x, y) of the icon drawn size pixels square; y grows downwards. Straight (not
// premultiplied) alpha.
constexpr Rgba icon_pixel(int x, int y, int size) {
  using namespace icon_detail;
  constexpr int total = samples_per_axis * samples_per_axis;
  int covered = 0;
  int lettered = 0;
  for (int sy = 0; sy < samples_per_axis; ++sy) {
    for (int sx = 0; sx < samples_per_axis; ++sx) {
      const double u = (x + (sx + 0.5) / samples_per_axis) * grid / size;
      const double v = (y + (sy + 0.5) / samples_per_axis) * grid / size;
      if (!in_rounded_square(u, v)) continue;
      ++covered;
      if (in_letter(u, v)) ++lettered;
    }
  }
  if (covered == 0) return Rgba{};
  return Rgba{
      .r = blend(background.r, letter.r, lettered, covered),
      .g = blend(background.g, letter.g, lettered, covered),
      .b = blend(background.b, letter.b, lettered, covered),
      .a = blend(0, background.a, covered, total),
  };
}

// The icon as rows of RGBA samples, top row first.
template <int Size>
constexpr std::array<std::uint8_t, static_cast<std::size_t>(Size) * Size * 4> render_icon_rgba() {
  std::array<std::uint8_t, static_cast<std::size_t>(Size) * Size * 4> pixels{};
  std::size_t at = 0;
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const Rgba pixel = icon_pixel(x, y, Size);
      pixels[at++] = pixel.r;
      pixels[at++] = pixel.g;
      pixels[at++] = pixel.b;
      pixels[at++] = pixel.a;
    }
  }
  return pixels;
}

}  // namespace pelko::app_manifest
