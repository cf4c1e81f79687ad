#include <gtest/gtest.h>

#include "platform/unicode_space.hpp"
#include "platform/utf8.hpp"

namespace pelko::platform {
namespace {

TEST(Utf8, TellsWellFormedFromMalformed) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii text that is longer than eight bytes", true},
      {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},         // U+10FFFF
      {"\xC0\xAF", false},                // overlong
      {"\xE0\x80\xAF", false},            // overlong
      {"\xED\xA0\x80", false},            // surrogate
      {"\xF4\x90\x80\x80", false},        // past U+10FFFF
      {"abc\xE4\xB8", false},             // cut short
      {"\x80", false},                    // lone continuation
      {"12345678\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(UnicodeSpace, TrimsTheWhiteSpaceSetOnly) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {" \t\r\n\v\f a \t", "a"},
      {"\xC2\x85" "a" "\xC2\xA0", "a"},                         // U+0085, U+00A0
      {"\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A" "a", "a"},        // U+1680, U+2000, U+200A
      {"a\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80", "a"},
      {"\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a"},                 // a byte-order mark stays
      {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},                 // zero width space is not white space
      {"a b", "a b"},
      {"   ", ""},
      {"\xC2", "\xC2"},                                         // malformed bytes stay
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace pelko::platform
