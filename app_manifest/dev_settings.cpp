/*
 * Supplies fixed values: the development server address, the built frontend folder and the icon
 * files listed for packaging.
 */
#include "app_manifest/dev_settings.hpp"

namespace pelko::app_manifest {

shell::DevSettings development_settings() {
  return shell::DevSettings{
      .dev_url = "http://localhost:5173",
      .frontend_dist = "../dist",
      .bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                       "icons/icon.ico"},
  };
}

}  // namespace pelko::app_manifest
