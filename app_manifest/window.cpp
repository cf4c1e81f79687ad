#include "app_manifest/window.hpp"

#include <string>

namespace pelko::app_manifest {

shell::WindowConfig main_window_config(const shell::Identity& identity) {
  shell::WindowConfig window;
  window.label = std::string{main_window_label};
  window.page = "index.html";
  window.title = identity.product_name + " v" + identity.version;
  window.width = 1000;
  window.height = 680;
  window.min_width = 800;
  window.min_height = 500;
  window.center = true;
  window.transparent = true;
  window.decorations = false;
  window.shadow = false;
  // Files dropped on the window belong to the page, never to the shell's own navigation.
  window.drag_drop_enabled = false;
  return window;
}

}  // namespace pelko::app_manifest
