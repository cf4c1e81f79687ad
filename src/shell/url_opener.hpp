#pragma once
// Opening a URL with the desktop's default handler, behind an interface free of any toolkit.

#include <expected>
#include <string>
#include <string_view>

namespace pelko::shell {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Returns once the system has accepted the request; the error is the system's text.
  virtual std::expected<void, std::string> open(std::string_view url) = 0;
};

// Uses GIO's default-application lookup.
class GioUrlOpener final : public UrlOpener {
 public:
  std::expected<void, std::string> open(std::string_view url) override;
};

}  // namespace pelko::shell
