/*
 * Supplies the window icon as pixels rendered from the shared icon drawing.
 */
#include "app_manifest/default_icon.hpp"

#include "app_manifest/icon_design.hpp"

namespace pelko::app_manifest {
namespace {

// Rendered at compile time: 16 × 16 × 4 = 1024 bytes, top row first, straight RGBA.
constexpr auto default_icon_rgba = render_icon_rgba<default_icon_size>();

}  // namespace

shell::Icon default_window_icon() {
  return shell::Icon{
      .width = default_icon_size,
      .height = default_icon_size,
      .rgba = default_icon_rgba,
  };
}

}  // namespace pelko::app_manifest
