#include "shell/shell_opener.hpp"

#include <gtest/gtest.h>

namespace pelko::shell {
namespace {

TEST(ShellOpener, PageMayOpenOnlyWebAndMailAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/download", true}, {"HTTP://example.com", true}, {"mailto:someone@example.com", true},
      {"tel:+123", true},                      {"file:///etc/passwd", false}, {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},          {"https:", false},            {"https://", false},
      {"relative/path", false},                {"", false},                  {"smb://host/share", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_page_openable(c.url), c.allowed) << c.url;
}

TEST(GioUrlOpener, PassesTheSystemsRefusalOnAsText) {
  GioUrlOpener opener;
  const auto result = opener.open("pelko-no-such-scheme-handler://nothing");
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());
  EXPECT_NE(result.error().find("(os error "), std::string::npos) << result.error();
}

}  // namespace
}  // namespace pelko::shell
