#pragma once
// Opens URLs with the desktop's default handler, for the application and for the page.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "shell/plugin.hpp"
#include "shell/url_opener.hpp"

namespace pelko::shell {

class ShellOpener final : public Plugin {
 public:
  explicit ShellOpener(std::shared_ptr<UrlOpener> opener = std::make_shared<GioUrlOpener>());

  std::string_view name() const override { return "shell"; }
  // The page may open web and mail addresses only, never files or programs.
  bool handle_command(BuiltinCall& builtin, App& app) override;

  // Hands the text to the system unchanged; the error is the system's text.
  std::expected<void, std::string> open(std::string_view url) { return opener_->open(url); }

 private:
  std::shared_ptr<UrlOpener> opener_;
};

// Whether the page's open request names an http, https, mailto or tel address.
bool is_page_openable(std::string_view url);

}  // namespace pelko::shell
