// Writes the Windows icon file of the application: eight sizes of the one icon drawing, each a
// 32-bit bitmap whose alpha channel carries the transparency (no separate mask).
//   usage: pelko_make_icon OUTPUT.ico

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_manifest/icon_design.hpp"

namespace {

using pelko::app_manifest::icon_group_sizes;
using pelko::app_manifest::icon_pixel;
using pelko::app_manifest::Rgba;

constexpr std::uint32_t icon_dir_size = 6;
constexpr std::uint32_t icon_dir_entry_size = 16;
constexpr std::uint32_t bitmap_header_size = 40;

class LittleEndianWriter {
 public:
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
  }
  void u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value));
    u16(static_cast<std::uint16_t>(value >> 16));
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

std::uint32_t image_size(int size) { return bitmap_header_size + static_cast<std::uint32_t>(size * size * 4); }

void write_directory(LittleEndianWriter& out) {
  constexpr auto count = static_cast<std::uint16_t>(std::size(icon_group_sizes));
  out.u16(0);  // reserved
  out.u16(1);  // icon file
  out.u16(count);
  std::uint32_t offset = icon_dir_size + icon_dir_entry_size * count;
  for (const int size : icon_group_sizes) {
    // A width or height of 256 does not fit the byte; 0 stands for it.
    out.u8(static_cast<std::uint8_t>(size == 256 ? 0 : size));
    out.u8(static_cast<std::uint8_t>(size == 256 ? 0 : size));
    out.u8(0);   // no palette
    out.u8(0);   // reserved
    out.u16(1);  // planes
    out.u16(32);
    out.u32(image_size(size));
    out.u32(offset);
    offset += image_size(size);
  }
}

void write_image(LittleEndianWriter& out, int size) {
  out.u32(bitmap_header_size);
  out.u32(static_cast<std::uint32_t>(size));
  out.u32(static_cast<std::uint32_t>(size * 2));  // icon images count colour and mask rows
  out.u16(1);                                     // planes
  out.u16(32);
  out.u32(0);  // uncompressed
  out.u32(static_cast<std::uint32_t>(size * size * 4));
  out.u32(0);
  out.u32(0);
  out.u32(0);
  out.u32(0);
  // Bitmaps run bottom row first, samples in blue, green, red, alpha order.
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const Rgba pixel = icon_pixel(x, y, size);
      out.u8(pixel.b);
      out.u8(pixel.g);
      out.u8(pixel.r);
      out.u8(pixel.a);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
    return 2;
  }
  LittleEndianWriter out;
  write_directory(out);
  for (const int size : icon_group_sizes) write_image(out, size);

  const std::string path = argv[1];
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.bytes().data()), static_cast<std::streamsize>(out.bytes().size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
    std::remove(path.c_str());
    return 1;
  }
  return 0;
}
