#include <gio/gio.h>

#include <memory>
#include <string>

#include "shell/url_opener.hpp"

namespace pelko::shell {

std::expected<void, std::string> GioUrlOpener::open(std::string_view url) {
  const std::string text(url);
  GError* raw_error = nullptr;
  if (g_app_info_launch_default_for_uri(text.c_str(), nullptr, &raw_error)) return {};
  const std::unique_ptr<GError, decltype(&g_error_free)> error(raw_error, &g_error_free);
  if (!error) return std::unexpected(std::string("no application could open the URL"));
  // GIO's codes are its own, not the system's: its message says all there is.
  return std::unexpected(std::string(error->message));
}

}  // namespace pelko::shell
