/*
 * Tests validate_ip and validate_hostname through outcome, which turns each result into "ok" or
 * the error's display text, so every case is a single string comparison. Both validators first
 * trim ASCII and Unicode blanks, and report empty text apart from bad text. Accepted addresses are
 * dotted IPv4 with no leading zeros and the IPv6 text forms, including "::" compression and an
 * IPv4 tail. Hostname text may hold several blank-separated names, each limited to 253 UTF-8
 * bytes, and none may contain "#".
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/hosts/validation.hpp"

namespace pelko::commands::hosts {
namespace {

std::string outcome(const model::HostsResult<void>& result) { return result ? "ok" : result.error().display(); }

TEST(ValidateIp, AcceptsIpv4AndTheIpv6TextForms) {
  for (const char* address :
       {"0.0.0.0", "10.0.0.1", "255.255.255.255", "1.20.100.250", " 10.0.0.1 ", "\u00a0127.0.0.1\n", "::", "::1", "1::",
        "FE80::1", "fe80::aBcD:1", "2001:db8:0:0:1:0:0:1", "1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7::", "::2:3:4:5:6:7:8",
        "::ffff:1.2.3.4", "::1.2.3.4", "1:2:3:4:5:6:1.2.3.4", "1::5:6:255.0.0.0", "0000:0000::ffff"}) {
    EXPECT_EQ(outcome(validate_ip(address)), "ok") << address;
  }
}

TEST(ValidateIp, RefusesAnythingElseNamingTheTrimmedText) {
  // Refused forms include zone ids, brackets, prefix lengths, hex or overlong octets, two "::",
  // nine groups, an IPv4 tail after seven groups, an IPv4 part before "::", and non-ASCII digits.
  for (const char* address :
       {"256.1.1.1", "01.2.3.4", "1.2.3.00", "1.2.3", "1.2.3.4.5", "1..2.3", "1.2.3.4.", "+1.2.3.4", "1.2.3.-4",
        "1.2.3.4/24", "1.2.3.4 x", "0x1.2.3.4", "1234.1.1.1", "fe80::1%3", "[::1]", "::1/128", ":::", "1::2::3",
        ":1::", "1:", ":1", "::1:", "1:2:3:4:5:6:7", "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7:8::", "::1:2:3:4:5:6:7:8",
        "12345::", "g::1", "1:2:3:4:5:6:7:1.2.3.4", "1.2.3.4::", "::1.2.3.4:5", "::01.2.3.4", "::256.0.0.1",
        "localhost", "١.٢.٣.٤"}) {
    EXPECT_EQ(outcome(validate_ip(address)), "Invalid input: Invalid IP address: " + std::string(address)) << address;
  }
  // The message quotes the trimmed text, so the outer blanks and tab are gone from it.
  EXPECT_EQ(outcome(validate_ip("  256.1.1.1\t")), "Invalid input: Invalid IP address: 256.1.1.1");
  // The string is built with length 8 so the NUL byte reaches validate_ip. A NUL is not trimmed as
  // a blank, so the text is refused and the NUL appears in the message.
  EXPECT_EQ(outcome(validate_ip(std::string("1.2.3.4\0", 8))), "Invalid input: Invalid IP address: " + std::string("1.2.3.4\0", 8));
}

TEST(ValidateIp, EmptyAfterTrimming) {
  // Ideographic space and the line separator count as blanks, so this text trims to nothing and
  // gets the empty message rather than the invalid one.
  for (const char* blank : {"", " ", "\t\r\n", "\u3000\u2028"}) {
    EXPECT_EQ(outcome(validate_ip(blank)), "Invalid input: IP address cannot be empty") << blank;
  }
}

TEST(ValidateHostname, CountsUtf8BytesOfEachNameOfTheTrimmedText) {
  struct Case {
    std::string hostname;
    std::string expected;
  };
  // 127 copies of U+00E9 take two bytes each in UTF-8, which is 254 bytes: one over the limit with
  // only 127 characters.
  std::string two_byte_127;
  for (int i = 0; i < 127; ++i) two_byte_127 += "\u00e9";
  const Case cases[] = {
      {"localhost", "ok"},
      {"has inner blanks & odd *chars*", "ok"},
      {std::string(253, 'a'), "ok"},
      {" " + std::string(253, 'a') + "\u3000", "ok"},
      {std::string(254, 'a'), "Invalid input: Hostname too long"},
      {two_byte_127, "Invalid input: Hostname too long"},
      {two_byte_127.substr(2) + "a", "ok"},  // 126 two-byte characters and one byte: 253 bytes
      {"", "Invalid input: Hostname cannot be empty"},
      {" \t\u00a0", "Invalid input: Hostname cannot be empty"},
      // A line may give one address several names: the limit is each name's.
      {"myhost.example.org myhost", "ok"},
      {std::string(253, 'a') + " " + std::string(253, 'b') + "\t" + std::string(253, 'c'), "ok"},
      {std::string(253, 'a') + "\u3000" + two_byte_127.substr(2) + "b", "ok"},
      {"short " + std::string(254, 'a'), "Invalid input: Hostname too long"},
      {std::string(254, 'a') + " short", "Invalid input: Hostname too long"},
      {"a\u00a0" + two_byte_127 + "\u2003b", "Invalid input: Hostname too long"},
      // A "#" would start the comment when the line is read back.
      {"a#b.test", "Invalid input: Hostname cannot contain \"#\""},
      {"#a", "Invalid input: Hostname cannot contain \"#\""},
      {"a b#", "Invalid input: Hostname cannot contain \"#\""},
  };
  for (const auto& test : cases) EXPECT_EQ(outcome(validate_hostname(test.hostname)), test.expected) << test.hostname;
}

}  // namespace
}  // namespace pelko::commands::hosts
