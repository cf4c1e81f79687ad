/*
 * Opens a URL through the application's opener only after checking that it is an http or https
 * address with a host and no spaces or control characters.
 */
#include "lib/open_external_url.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace pelko::lib {
namespace {

bool is_web_address(std::string_view url) {
  const auto colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return false;
  const std::string_view rest = url.substr(colon + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const std::string_view host = authority.substr(authority.rfind('@') + 1);
  if (host.empty() || host.front() == ':') return false;
  // Control characters and spaces never belong in an address handed to another program.
  return std::ranges::none_of(url, [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

}  // namespace

model::HostsResult<void> open_external_url(AppHandle& app, const std::string& url) {
  if (!is_web_address(url)) {
    return std::unexpected(model::HostsError::open_url("only http and https addresses can be opened: " + url));
  }
  auto opened = app.url_opener().open(url);
  if (!opened) return std::unexpected(model::HostsError::open_url(std::move(opened.error())));
  return {};
}

}  // namespace pelko::lib
